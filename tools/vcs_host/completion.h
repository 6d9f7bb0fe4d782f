// What one callback of the module delivered, copied out of its variants while the call ran
// so that it can be printed later on the host's own thread. Plain data.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/vcs_host/item_text.h"

namespace vcs_host {

// One framework value as the host shows it.
struct FieldValue {
  enum class Kind { kEmpty, kNumber, kText, kRef, kOther };
  Kind kind = Kind::kEmpty;
  std::uint16_t type = 0;   // the variant type it came in
  std::uint32_t number = 0;  // kNumber
  std::string text;          // kText; kRef as "a.b.c.d.e.f"; kOther a description

  bool operator==(const FieldValue&) const = default;
};

enum class CompletionKind { kRead, kStatus, kModeChange, kChange, kNotification };

struct CompletionRow {
  std::optional<RefParts> ref;              // none: the element holds no SREF or REF
  std::optional<std::string> name;          // none: no string in the element
  std::optional<std::uint32_t> code;        // none: the codes array is shorter
  std::vector<std::pair<std::uint32_t, FieldValue>> properties;  // reads: key and value
  std::optional<FieldValue> value;          // status reads and notifications
};

struct Completion {
  CompletionKind kind = CompletionKind::kRead;
  std::string operation;  // the verb that caused it ("read", "find", "subscribe", ...)
  std::string callback;   // "OnReadComplete", ...
  FieldValue result;      // as delivered: type 8 with the code (type 4 with 0 in a notification)
  std::uint32_t resultCode = 0;
  std::string thread;     // "worker", "caller" or "runtime"
  std::vector<CompletionRow> rows;
  std::vector<std::string> remarks;  // what did not fit the expected layout
  std::chrono::system_clock::time_point arrived{};  // when the callback came (wall clock)
  std::optional<std::chrono::microseconds> took;    // from the call to this callback; none for notifications
  std::uint64_t request = 0;  // the host's number of the request it answers; 0: none
  int line = 0;               // the script line that made that request; 0: none
};

}  // namespace vcs_host
