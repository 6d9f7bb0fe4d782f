// An index from hashed keys to positions in a vector its owner keeps, held in one block (open
// addressing, linear probing): finding or adding touches one or two cache lines however large
// the vector grows, and allocates only when the table doubles. The owner compares the keys, so
// the index stores no copy of them. Positions are never removed one by one. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim::detail {

class FlatIndex {
 public:
  // The position among those added with this hash that `same(position)` accepts; nullopt if none.
  template <class TSame>
  std::optional<std::uint32_t> Find(std::size_t hash, TSame same) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t code = Code(hash);
    for (std::size_t at = code & Mask();; at = (at + 1) & Mask()) {
      const Slot& slot = slots_[at];
      if (slot.position == kEmpty) return std::nullopt;
      if (slot.code == code && same(slot.position)) return slot.position;
    }
  }

  // The caller has made sure that no position with an equal key is in the index.
  void Add(std::size_t hash, std::uint32_t position);

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint32_t code = 0;  // the hash folded to 32 bits, kept for growing and for quick misses
    std::uint32_t position = kEmpty;
  };

  static std::uint32_t Code(std::size_t hash);
  std::size_t Mask() const { return slots_.size() - 1; }
  void Place(Slot slot);
  void Grow();

  std::vector<Slot> slots_;  // empty, or a power of two in size and at most half full
  std::size_t count_ = 0;
};

}  // namespace sim::detail
