// A tag-value delivery made by the test: a collection of entries with their identifiers,
// values and codes, as the runtime hands one to a notification sink. It lives in the test
// and only counts the references taken on it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/hmi_interfaces.h"

namespace HmiGfx::Testing {

// Its owner is the collection's unique_ptr, so AddRef and Release return a constant and never
// delete. An entry must not be used after its FakeTagValues has gone.
class FakeTagEntry final : public Hmi::ITagValueEntry {
 public:
  FakeTagEntry(const PerixIdentifierVar& identifier, std::unique_ptr<Variable> value, std::uint32_t code)
      : identifier_(identifier), value_(std::move(value)), code_(code) {}
  ~FakeTagEntry() override = default;

  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  std::uint32_t QueryInterface(const UuidVar& /*interfaceId*/, void** out) override {
    *out = nullptr;
    return 0x80000009u;
  }
  std::uint32_t GetResult(std::uint32_t* code) override {
    *code = code_;
    return 0;
  }
  std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) override {
    *identifier = identifier_;
    return 0;
  }
  // Lends the stored pointer and keeps the ownership; the caller must not delete it. An entry
  // added without a value hands out null with a result of 0.
  std::uint32_t GetValue(Variable** value, std::uint64_t* timeStamp, std::uint32_t* quality) override {
    *value = value_.get();
    *timeStamp = 0;
    *quality = 0;
    return 0;
  }

 private:
  PerixIdentifierVar identifier_;
  std::unique_ptr<Variable> value_;
  std::uint32_t code_;
};

class FakeTagValues final : public Hmi::ITagValueCollection {
 public:
  ~FakeTagValues() override = default;

  void Add(const PerixIdentifierVar& identifier, std::unique_ptr<Variable> value, std::uint32_t code) {
    entries_.push_back(std::make_unique<FakeTagEntry>(identifier, std::move(value), code));
  }

  // Counts from 0 and never deletes, since the object lives on the test's stack. When the code
  // under test has returned what it took, References() is 0 again.
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }
  std::uint32_t QueryInterface(const UuidVar& /*interfaceId*/, void** out) override {
    *out = nullptr;
    return 0x80000009u;
  }
  // The iterators come from new and are freed through Destroy; the private destructor keeps
  // callers from deleting them directly.
  Hmi::IHmiIterator<Hmi::ITagValueEntry>* Begin() override { return new Iterator(this, 0); }
  Hmi::IHmiIterator<Hmi::ITagValueEntry>* End() override { return new Iterator(this, entries_.size()); }
  // An announced count changes this number alone. After one Add and Announce(4) it gives 4, while
  // End() still stands at index 1.
  std::uint32_t Count() override { return announced_ != 0 ? announced_ : static_cast<std::uint32_t>(entries_.size()); }
  // A count other than the entries held, as a misbehaving runtime announces it.
  void Announce(std::uint32_t count) { announced_ = count; }

  std::uint32_t References() const { return references_; }

 private:
  class Iterator final : public Hmi::IHmiIterator<Hmi::ITagValueEntry> {
   public:
    Iterator(FakeTagValues* owner, std::size_t index) : owner_(owner), index_(index) {}
    void Destroy() override { delete this; }
    void Advance() override { ++index_; }
    IHmiIterator* Clone() const override { return new Iterator(owner_, index_); }
    // Gives null past the last entry, so a loop that trusts an announced count of 4 gets one entry
    // and then nulls instead of reading beyond the vector.
    Hmi::ITagValueEntry* Current() const override {
      return index_ < owner_->entries_.size() ? owner_->entries_[index_].get() : nullptr;
    }
    // Compares positions and not owners, so it is meaningful only between iterators of the same
    // collection.
    bool IsEqual(const IHmiIterator& other) const override {
      return index_ == static_cast<const Iterator&>(other).index_;
    }

   private:
    ~Iterator() = default;
    FakeTagValues* owner_;
    std::size_t index_;
  };

  std::vector<std::unique_ptr<FakeTagEntry>> entries_;
  std::uint32_t references_ = 0;
  std::uint32_t announced_ = 0;  // 0: the entries held
};

}  // namespace HmiGfx::Testing
