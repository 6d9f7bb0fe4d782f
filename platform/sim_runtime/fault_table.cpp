/*
 * Hands out at most one fault per operation: setting a second replaces the first, and each change
 * to the map stores its new size in the atomic count before the lock is released.
 */
#include "platform/sim_runtime/fault_table.h"

namespace sim::detail {

void FaultTable::Set(Operation operation, const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_[operation] = fault;
  count_.store(faults_.size(), std::memory_order_release);
}

void FaultTable::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  count_.store(0, std::memory_order_release);
}

std::optional<Fault> FaultTable::Take(Operation operation) {
  if (count_.load(std::memory_order_acquire) == 0) return std::nullopt;
  std::lock_guard lock(mutex_);
  const auto it = faults_.find(operation);
  if (it == faults_.end()) return std::nullopt;
  // Copied out first, because erasing the entry would invalidate it->second.
  const Fault fault = it->second;
  if (!fault.sticky) {
    faults_.erase(it);
    count_.store(faults_.size(), std::memory_order_release);
  }
  return fault;
}

}  // namespace sim::detail
