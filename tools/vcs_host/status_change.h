// One status value that a subscription delivered, as the host keeps it: which connection,
// the status it had before (as far as the host knows) and the status it has now. Plain data.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vcs_host {

struct StatusChange {
  std::chrono::system_clock::time_point time{};     // when the notification arrived
  std::chrono::steady_clock::time_point steady{};   // the same moment, for time limits
  std::string name;      // the full name; the REF text when the notification gave no name
  std::string ref;       // "a.b.c.d.e.f", or "" when none came
  std::optional<std::uint32_t> from;  // none: the first value the host sees for it
  std::optional<std::uint32_t> to;    // none: the row carried no status value
  std::uint32_t code = 0;             // the row's code

  // A status that differs from a known one before it (a first value is no change).
  bool IsChange() const { return from && to && *from != *to; }
  // Whether NAME (a full name or a REF text) names this connection.
  bool Names(const std::string& item) const { return item == name || (!ref.empty() && item == ref); }
};

}  // namespace vcs_host
