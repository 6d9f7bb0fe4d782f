// Runtime lists made up by a test, for the reply walk's cases the simulated runtime does not
// produce: a list whose walk yields more or fewer entries than its count announces, entries
// without fields, connections the names map lacks. The list counts its live iterators and
// the end iterators it handed out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/hmi_interfaces.h"

namespace HmiGfx::Testing {

// An entry of a mode or write answer, or of a read answer whose fields and elements are null.
class CFakeEntry final : public Hmi::IConnectionValue {
 public:
  CFakeEntry(const PerixIdentifierVar& identifier, std::uint32_t code) : identifier_(identifier), code_(code) {}

  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  std::uint32_t QueryInterface(const UuidVar&, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  std::uint32_t GetResult(std::uint32_t* code) override {
    *code = code_;
    return 0;
  }
  std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) override {
    *identifier = identifier_;
    return 0;
  }
  std::uint32_t GetFields(UIntegerVar** a, TextVar** b, UIntegerVar** c, TextVar** d) override {
    *a = nullptr;
    *b = nullptr;
    *c = nullptr;
    *d = nullptr;
    return 0;
  }
  std::uint32_t GetElementValue(std::uint32_t, Variable** value) override {
    *value = nullptr;
    return 0x8011800Eu;
  }

 private:
  PerixIdentifierVar identifier_;
  std::uint32_t code_;
};

// The same entry seen as an error entry.
class CFakeErrorEntry final : public Hmi::IConnectionError {
 public:
  CFakeErrorEntry(const PerixIdentifierVar& identifier, std::uint32_t code) : entry_(identifier, code) {}
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  std::uint32_t QueryInterface(const UuidVar& id, void** out) override { return entry_.QueryInterface(id, out); }
  std::uint32_t GetResult(std::uint32_t* code) override { return entry_.GetResult(code); }
  std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) override { return entry_.GetIdentifier(identifier); }

 private:
  CFakeEntry entry_;
};

template <class TEntry>
class CFakeList final : public Hmi::IHmiCollection<TEntry> {
 public:
  // announcedCount is what Count() says, whatever the number of entries.
  CFakeList(std::vector<TEntry*> entries, std::uint32_t announcedCount)
      : entries_(std::move(entries)), announced_(announcedCount) {}
  ~CFakeList() override = default;

  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }
  std::uint32_t QueryInterface(const UuidVar&, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  Hmi::IHmiIterator<TEntry>* Begin() override { return new Iterator(*this, 0); }
  Hmi::IHmiIterator<TEntry>* End() override {
    ++endsAsked_;
    return new Iterator(*this, entries_.size());
  }
  std::uint32_t Count() override {
    ++countsAsked_;
    return announced_;
  }

  int LiveIterators() const { return liveIterators_; }
  int EndsAsked() const { return endsAsked_; }
  int CountsAsked() const { return countsAsked_; }
  std::uint32_t References() const { return references_; }

 private:
  class Iterator final : public Hmi::IHmiIterator<TEntry> {
   public:
    Iterator(CFakeList& list, std::size_t position) : list_(list), position_(position) { ++list_.liveIterators_; }
    void Destroy() override {
      --list_.liveIterators_;
      delete this;
    }
    void Advance() override { ++position_; }
    Hmi::IHmiIterator<TEntry>* Clone() const override { return new Iterator(list_, position_); }
    TEntry* Current() const override {
      return position_ < list_.entries_.size() ? list_.entries_[position_] : nullptr;
    }
    bool IsEqual(const Hmi::IHmiIterator<TEntry>& other) const override {
      return position_ == static_cast<const Iterator&>(other).position_;
    }

   private:
    ~Iterator() = default;
    CFakeList& list_;
    std::size_t position_;
  };

  std::vector<TEntry*> entries_;
  std::uint32_t announced_;
  std::uint32_t references_ = 0;
  int liveIterators_ = 0;
  int endsAsked_ = 0;
  int countsAsked_ = 0;
};

}  // namespace HmiGfx::Testing
