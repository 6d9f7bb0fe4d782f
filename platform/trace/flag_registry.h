// Flag names and their indices, shared by all engines. Indices are handed out from 4 upward
// in registration order; the same name always gets the same index. Any thread may call;
// one mutex guards the names. The registry is never destroyed, so that engines torn down
// by other libraries' static destructors can still use it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace trace_standin {

class FlagRegistry {
 public:
  static constexpr std::uint8_t kFirstIndex = 4;
  static constexpr std::uint8_t kMaxFlags = 28;
  static constexpr std::uint8_t kNoIndex = 0;  // adds no bit to a mask

  static FlagRegistry& Instance();

  // The name's index, registering it when new; kNoIndex when all 28 indices are taken.
  std::uint8_t IndexOf(const std::string& name);
  // The names of the flags whose bits are set in mask, in index order.
  std::vector<std::string> NamesIn(std::uint32_t mask) const;

 private:
  FlagRegistry() = default;

  mutable std::mutex mutex_;
  std::vector<std::string> names_;  // guarded by mutex_; names_[i] has index kFirstIndex + i
};

}  // namespace trace_standin
