// FailingAllocations: makes the module's allocations of one type fail while it lives, through
// the module's allocation gate; counts the refusals. One at a time per process.
#pragma once

#include <atomic>
#include <cstdint>
#include <typeinfo>

namespace HmiGfx::Testing {

class FailingAllocations {
 public:
  explicit FailingAllocations(const std::type_info& type);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  std::uint32_t Refused() const;
};

}  // namespace HmiGfx::Testing
