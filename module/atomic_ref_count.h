// The reference counter that every reference-counted class of the module holds as a member.
#pragma once

#include <atomic>
#include <cstdint>

namespace HmiGfx {

// Starts at 0; whoever receives an object from a factory holds its first reference.
// Sequentially consistent: the release that reaches 0 must see every write that other
// threads made before their own releases, since it is followed by the destruction.
class CCfAtomicRefCount {
 public:
  CCfAtomicRefCount() = default;
  CCfAtomicRefCount(const CCfAtomicRefCount&) = delete;
  CCfAtomicRefCount& operator=(const CCfAtomicRefCount&) = delete;
  virtual ~CCfAtomicRefCount() = default;

  std::uint32_t Increment() { return ++count_; }
  std::uint32_t Decrement() { return --count_; }
  std::uint32_t Value() const { return count_.load(); }

 private:
  std::atomic<std::uint32_t> count_{0};
};

}  // namespace HmiGfx
