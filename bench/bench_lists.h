// A runtime answer of n connections made in memory, for building read answers without the
// runtime: each entry gives four fields and four element values, as the simulated runtime's do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/reply_walk.h"
#include "host/cf_connection_source.h"
#include "host/cf_types.h"
#include "host/hmi_interfaces.h"
#include "resolution/name_maps.h"

namespace bench {

// One connection as a runtime answer carries it: four fields and four element values.
class BenchEntry final : public Hmi::IConnectionValue {
 public:
  // The number goes into the third identifier part, just where ReadInputs puts its row number, so
  // each entry finds its name there. Addresses wrap at 250: entries 1 and 251 both get
  // 192.168.1.1.
  explicit BenchEntry(std::uint32_t number)
      : identifier_({1, 20, number, 0, 0, 0}),
        status_(2),
        address_("192.168.1." + std::to_string(number % 250)),
        cycle_(1000),
        type_("TCP/IP"),
        driver_(1),
        parameters_("ip=192.168.1.10;rack=0;slot=2"),
        interface_("Ethernet 1"),
        enabled_(1) {}

  // No count is kept. The list's unique_ptr owns the entry, so a Release never frees it and nobody
  // may use it after the list is gone.
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  std::uint32_t QueryInterface(const UuidVar&, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  std::uint32_t GetResult(std::uint32_t* code) override {
    *code = 0;
    return 0;
  }
  std::uint32_t GetIdentifier(PerixIdentifierVar* identifier) override {
    *identifier = identifier_;
    return 0;
  }
  // Hands out the addresses of the entry's own members. The caller borrows them for as long as the
  // entry lives, and nothing is allocated here.
  std::uint32_t GetFields(UIntegerVar** a, TextVar** b, UIntegerVar** c, TextVar** d) override {
    *a = &status_;
    *b = &address_;
    *c = &cycle_;
    *d = &type_;
    return 0;
  }
  // An unknown id still returns 0 and sets the value to null, so callers have to test the pointer,
  // not the code.
  std::uint32_t GetElementValue(std::uint32_t elementId, Variable** value) override {
    switch (elementId) {
      case 0x10117: *value = &enabled_; break;
      case 0x1810D: *value = &parameters_; break;
      case 0xEC105: *value = &interface_; break;
      case 0x8810C: *value = &driver_; break;
      default: *value = nullptr;
    }
    return 0;
  }

 private:
  PerixIdentifierVar identifier_;
  UIntegerVar status_;
  TextVar address_;
  UIntegerVar cycle_;
  TextVar type_;
  UIntegerVar driver_;
  TextVar parameters_;
  TextVar interface_;
  UIntegerVar enabled_;
};

// Owns entries numbered 1 to count at positions 0 to count - 1, and walks them through
// heap-allocated iterators that refer back to the list, so an iterator must not outlive it.
class BenchList final : public Hmi::IConnectionValueList {
 public:
  explicit BenchList(std::uint32_t count) {
    for (std::uint32_t i = 1; i <= count; ++i) entries_.push_back(std::make_unique<BenchEntry>(i));
  }
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  std::uint32_t QueryInterface(const UuidVar&, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  // Begin, End and Clone each allocate an iterator that belongs to the caller, who ends it with
  // Destroy.
  Hmi::IHmiIterator<Hmi::IConnectionValue>* Begin() override { return new Iterator(*this, 0); }
  // The end position equals the size: with 3 entries it is 3, one past the last entry.
  Hmi::IHmiIterator<Hmi::IConnectionValue>* End() override { return new Iterator(*this, entries_.size()); }
  std::uint32_t Count() override { return static_cast<std::uint32_t>(entries_.size()); }

 private:
  class Iterator final : public Hmi::IHmiIterator<Hmi::IConnectionValue> {
   public:
    Iterator(BenchList& list, std::size_t position) : list_(list), position_(position) {}
    void Destroy() override { delete this; }
    void Advance() override { ++position_; }
    Hmi::IHmiIterator<Hmi::IConnectionValue>* Clone() const override { return new Iterator(list_, position_); }
    Hmi::IConnectionValue* Current() const override {
      // Advance does not stop at the end, so the bound is tested here: the end position and
      // everything behind it give null.
      return position_ < list_.entries_.size() ? list_.entries_[position_].get() : nullptr;
    }
    bool IsEqual(const Hmi::IHmiIterator<Hmi::IConnectionValue>& other) const override {
      // Compares positions only and casts without a check, so both iterators must be of this class
      // and come from the same list.
      return position_ == static_cast<const Iterator&>(other).position_;
    }

   private:
    // Private, so that Destroy is the only way to end an iterator from outside.
    ~Iterator() = default;
    BenchList& list_;
    std::size_t position_;
  };

  std::vector<std::unique_ptr<BenchEntry>> entries_;
};

// A client callback that only looks at the answer, as a graphics client borrowing it would.
class BorrowingReader final : public HmiGfx::IConnectionReadReply {
 public:
  // The returned counts are constants. The object lives as long as its owner keeps it, whatever
  // the channel adds or releases.
  std::uint32_t AddRef() override { return 2; }
  std::uint32_t Release() override { return 1; }
  CFRESULT QueryInterface(const CFUUID&, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  CFRESULT OnReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT) override {
    // Reads just the two type tags and keeps no pointer past the call, so the callback adds no
    // allocation of its own to what is measured.
    seen_ += result.vt + connections.vt;
    return CF_S_OK;
  }

 private:
  std::uint64_t seen_ = 0;
};

// The runtime's answer and the names of its connections, as the read command holds them.
struct ReadInputs {
  // Hands lists the address of the member list, so list must be declared before it (built first,
  // destroyed last) and the object must stay where it was built. Row 3 gets the reference 1, 20,
  // 3, 0, 0, 0 and the name "SYS1::Connection3".
  explicit ReadInputs(std::uint32_t rows) : list(rows) {
    lists.emplace_back(&list);
    for (std::uint32_t i = 1; i <= rows; ++i) {
      HmiGfx::CCfREF ref;
      ref.SetParts(1, 20, i, 0, 0, 0);
      const std::wstring name = L"SYS1::Connection" + std::to_wstring(i);
      names[ref] = HmiGfx::CCfString(name.c_str());
    }
  }
  BenchList list;
  HmiGfx::ReplyLists<Hmi::IConnectionValue> lists;
  HmiGfx::NamesMap names;
  const HmiGfx::UnresolvedNamesMap unresolved;
};

}  // namespace bench
