#include "platform/sim_runtime/flat_index.h"

#include <utility>

namespace sim::detail {

void FlatIndex::Add(std::size_t hash, std::uint32_t position) {
  if (2 * (count_ + 1) > slots_.size()) Grow();
  Place({Code(hash), position});
  ++count_;
}

// A multiplicative mix, so that keys that differ in a few low or high bits (numbers in
// sequence, system ids) spread over the whole table.
std::uint32_t FlatIndex::Code(std::size_t hash) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32);
}

void FlatIndex::Place(Slot slot) {
  std::size_t at = slot.code & Mask();
  while (slots_[at].position != kEmpty) at = (at + 1) & Mask();
  slots_[at] = slot;
}

void FlatIndex::Grow() {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 16 : 2 * slots_.size()));
  for (const Slot& slot : old) {
    if (slot.position != kEmpty) Place(slot);
  }
}

}  // namespace sim::detail
