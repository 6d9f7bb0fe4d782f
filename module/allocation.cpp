/*
 * Keeps the process-wide gate that NewObject consults.
 */
#include "module/allocation.h"

#include <atomic>

namespace HmiGfx {
namespace {
std::atomic<AllocationGate> g_gate{nullptr};
}  // namespace

void SetAllocationGate(AllocationGate gate) { g_gate.store(gate); }

bool AllocationAllowed(const std::type_info& type) {
  // Loaded once, so the null test and the call see the same gate.
  const AllocationGate gate = g_gate.load();
  return gate == nullptr || gate(type);
}

}  // namespace HmiGfx
