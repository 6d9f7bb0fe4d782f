// The source units of the module that report unsatisfied preconditions. Each unit has its
// own CALLCHECKS registration with the trace engine and tests the index that registration
// returned.
#pragma once

#include <cstddef>

namespace HmiGfx {

enum class TraceUnit {
  kConnectionSource,
  kBroker,
  kCommandBase,
  kCommandReply,
  kReadReply,
  kWriteReply,
  kNameReply,
  kVantHelper,
};

inline constexpr std::size_t kTraceUnitCount = 8;

}  // namespace HmiGfx
