// The lists the runtime hands to replies (value, error, object and tag-value lists): a fixed
// sequence of entries, each held by the list, borrowed by whoever walks it. Iterators are
// owned by the caller and ended with Destroy. Read-only once handed out, so any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/sim_runtime/runtime_object.h"

namespace sim::detail {

template <class TEntry>
class Collection;

template <class TEntry>
class CollectionIterator final : public Hmi::IHmiIterator<TEntry>, private LiveObject {
 public:
  CollectionIterator(const Collection<TEntry>* collection, std::size_t index) : collection_(collection), index_(index) {}

  void Destroy() override { delete this; }
  void Advance() override {
    if (index_ < collection_->Size()) ++index_;
  }
  Hmi::IHmiIterator<TEntry>* Clone() const override { return new CollectionIterator(*this); }
  TEntry* Current() const override { return collection_->At(index_); }
  bool IsEqual(const Hmi::IHmiIterator<TEntry>& other) const override {
    // The class is final: an exact type test does what a dynamic_cast would, for less.
    if (typeid(other) != typeid(CollectionIterator)) return false;
    const auto& same = static_cast<const CollectionIterator&>(other);
    return same.collection_ == collection_ && same.index_ == index_;
  }

 private:
  CollectionIterator(const CollectionIterator&) = default;
  ~CollectionIterator() = default;

  const Collection<TEntry>* collection_;
  std::size_t index_;
};

template <class TEntry>
class Collection final : public RuntimeObject<Hmi::IHmiCollection<TEntry>> {
 public:
  // One new entry per item, each made by make(item).
  template <class TItem, class TMake>
  Collection(TItem* begin, TItem* end, TMake make) : size_(static_cast<std::size_t>(end - begin)) {
    if (size_ == 1) {
      single_ = make(*begin);
      return;
    }
    many_.reserve(size_);
    for (TItem* item = begin; item != end; ++item) many_.push_back(make(*item));
  }

  Hmi::IHmiIterator<TEntry>* Begin() override { return new CollectionIterator<TEntry>(this, 0); }
  Hmi::IHmiIterator<TEntry>* End() override {
    return new CollectionIterator<TEntry>(this, endAtClaim_ ? std::size_t{announced_} : Size());
  }
  std::uint32_t Count() override { return announced_; }
  // The entry count the list claims from now on, whatever it holds (a fault of the runtime),
  // and whether its end lies there too; before the list is handed out. An iterator never
  // advances past the entries held, so a walk towards an end beyond them finds no entry.
  void Announce(std::uint32_t count, bool endAtClaim) {
    announced_ = count;
    endAtClaim_ = endAtClaim;
  }

  std::size_t Size() const { return size_; }
  TEntry* At(std::size_t index) const {
    if (index >= size_) return nullptr;
    return size_ == 1 ? single_.get() : many_[index].get();
  }

 private:
  ~Collection() override = default;
  std::size_t size_;
  std::uint32_t announced_ = static_cast<std::uint32_t>(size_);
  bool endAtClaim_ = false;
  Ref<TEntry> single_;                // the entry of a one-entry list, which then needs no vector
  std::vector<Ref<TEntry>> many_;     // the entries of any other list
};

// A list of new entries, one per item, each made by make(item).
template <class TEntry, class TItem, class TMake>
Ref<Collection<TEntry>> MakeCollection(TItem* begin, TItem* end, TMake make) {
  return MakeRef<Collection<TEntry>>(begin, end, std::move(make));
}

}  // namespace sim::detail
