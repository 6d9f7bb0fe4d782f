// The lists the runtime hands to replies (value, error, object and tag-value lists): a fixed
// sequence of entries, each held by the list, borrowed by whoever walks it. Iterators are
// owned by the caller and ended with Destroy. Read-only after construction, so any thread.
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
  explicit Collection(std::vector<Ref<TEntry>> entries) : entries_(std::move(entries)) {}

  Hmi::IHmiIterator<TEntry>* Begin() override { return new CollectionIterator<TEntry>(this, 0); }
  Hmi::IHmiIterator<TEntry>* End() override { return new CollectionIterator<TEntry>(this, Size()); }
  std::uint32_t Count() override { return static_cast<std::uint32_t>(entries_.size()); }

  std::size_t Size() const { return entries_.size(); }
  TEntry* At(std::size_t index) const { return index < entries_.size() ? entries_[index].get() : nullptr; }

 private:
  ~Collection() override = default;
  std::vector<Ref<TEntry>> entries_;
};

// A list of new entries, one per item, each made by make(item).
template <class TEntry, class TItem, class TMake>
Ref<Collection<TEntry>> MakeCollection(TItem* begin, TItem* end, TMake make) {
  std::vector<Ref<TEntry>> entries;
  entries.reserve(static_cast<std::size_t>(end - begin));
  for (TItem* item = begin; item != end; ++item) entries.push_back(make(*item));
  return MakeRef<Collection<TEntry>>(std::move(entries));
}

}  // namespace sim::detail
