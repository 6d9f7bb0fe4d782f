#include "platform/sim_runtime/fault_table.h"

namespace sim::detail {

void FaultTable::Set(Operation operation, const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_[operation] = fault;
}

void FaultTable::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::optional<Fault> FaultTable::Take(Operation operation) {
  std::lock_guard lock(mutex_);
  const auto it = faults_.find(operation);
  if (it == faults_.end()) return std::nullopt;
  const Fault fault = it->second;
  if (!fault.sticky) faults_.erase(it);
  return fault;
}

}  // namespace sim::detail
