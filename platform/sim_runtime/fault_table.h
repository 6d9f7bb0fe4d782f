// The faults scripted per operation. A non-sticky fault applies to the next call of its
// operation only; a sticky one to every call until the faults are cleared. Any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

#include "platform/sim_runtime/sim_runtime.h"

namespace sim::detail {

class FaultTable {
 public:
  void Set(Operation operation, const Fault& fault);
  void Clear();
  // The fault for this call of the operation, if any (a non-sticky one is used up).
  std::optional<Fault> Take(Operation operation);

 private:
  std::mutex mutex_;
  std::map<Operation, Fault> faults_;  // guarded by mutex_
  // faults_.size(), written under mutex_: a call while no fault is scripted (the common case)
  // takes no lock. A fault set before a call (on its thread, or ordered with it) is seen.
  std::atomic<std::size_t> count_{0};
};

}  // namespace sim::detail
