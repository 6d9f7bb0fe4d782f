// A list that grows by blocks of a fixed number of elements: an element never moves once
// added (no copying when the list grows, references stay valid until the list is destroyed),
// and a large list takes its memory in pieces of the same size instead of doubling into ever
// larger fresh blocks. Not thread-safe.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace sim::detail {

template <class T, std::size_t kBlockSize>
class BlockList {
 public:
  std::size_t size() const { return size_; }
  T& operator[](std::size_t index) { return blocks_[index / kBlockSize][index % kBlockSize]; }
  const T& operator[](std::size_t index) const { return blocks_[index / kBlockSize][index % kBlockSize]; }

  T& push_back(T value) {
    if (size_ % kBlockSize == 0) blocks_.emplace_back().reserve(kBlockSize);
    ++size_;
    return blocks_.back().emplace_back(std::move(value));
  }

 private:
  std::vector<std::vector<T>> blocks_;  // each reserved to kBlockSize, so none reallocates
  std::size_t size_ = 0;
};

}  // namespace sim::detail
