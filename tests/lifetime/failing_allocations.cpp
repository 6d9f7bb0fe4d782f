/*
 * Refuses allocations of one type through a gate function that reads process-wide atomics, since
 * worker threads may allocate while the test thread switches it.
 */
#include "tests/lifetime/failing_allocations.h"

#include "module/allocation.h"

namespace HmiGfx::Testing {
namespace {

std::atomic<const std::type_info*> g_failing{nullptr};
std::atomic<std::uint32_t> g_refused{0};

bool Gate(const std::type_info& type) {
  const std::type_info* failing = g_failing.load();
  if (failing == nullptr || *failing != type) return true;
  ++g_refused;
  return false;
}

}  // namespace

FailingAllocations::FailingAllocations(const std::type_info& type) {
  g_refused.store(0);
  g_failing.store(&type);
  SetAllocationGate(&Gate);
}

FailingAllocations::~FailingAllocations() {
  // The gate goes first; a call already inside it then finds null and allows.
  SetAllocationGate(nullptr);
  g_failing.store(nullptr);
}

std::uint32_t FailingAllocations::Refused() const { return g_refused.load(); }

}  // namespace HmiGfx::Testing
