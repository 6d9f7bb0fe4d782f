/*
 * Turns flag names into bit positions and a mask back into names, using a name's place in one
 * growing list.
 */
#include "platform/trace/flag_registry.h"

#include <algorithm>

namespace trace_standin {

FlagRegistry& FlagRegistry::Instance() {
  static FlagRegistry& registry = *new FlagRegistry;  // never destroyed, see the header
  return registry;
}

std::uint8_t FlagRegistry::IndexOf(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto found = std::find(names_.begin(), names_.end(), name);
  if (found == names_.end()) {
    // With 28 names the last index is 4 + 27 = 31, the top bit of a 32-bit mask.
    if (names_.size() >= kMaxFlags) return kNoIndex;
    found = names_.insert(names_.end(), name);
  }
  return static_cast<std::uint8_t>(kFirstIndex + (found - names_.begin()));
}

std::vector<std::string> FlagRegistry::NamesIn(std::uint32_t mask) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    // Bits 0-3 lie below the first index and are ignored.
    if ((mask >> (kFirstIndex + i)) & 1u) names.push_back(names_[i]);
  }
  return names;
}

}  // namespace trace_standin
