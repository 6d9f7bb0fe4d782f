// Building the read reply of 1000 connections: every column is sized once from the lists'
// counts and written in place, so the cost should grow with the rows alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/connection_read_command_base.h"

namespace {

using HmiGfx::CCfPtr;

// One connection as a runtime answer carries it: four fields and four element values.
class BenchEntry final : public Hmi::IConnectionValue {
 public:
  explicit BenchEntry(std::uint32_t number)
      : identifier_({1, 20, number, 0, 0, 0}),
        status_(2),
        address_("192.168.1." + std::to_string(number % 250)),
        cycle_(1000),
        type_("TCP/IP") {
    elements_[0x10117] = std::make_unique<UIntegerVar>(1);
    elements_[0x1810D] = std::make_unique<TextVar>("ip=192.168.1.10;rack=0;slot=2");
    elements_[0xEC105] = std::make_unique<TextVar>("Ethernet 1");
    elements_[0x8810C] = std::make_unique<UIntegerVar>(1);
  }

  // No count is kept: BenchList owns the entry through a unique_ptr, so a Release by the measured
  // code must not delete it.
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
  // The pointers handed out are borrowed from the entry's own members; they stay valid as long as
  // the entry does and must not be deleted.
  std::uint32_t GetFields(UIntegerVar** a, TextVar** b, UIntegerVar** c, TextVar** d) override {
    *a = &status_;
    *b = &address_;
    *c = &cycle_;
    *d = &type_;
    return 0;
  }
  // An element that was not stored gives a null value together with result 0, so the result alone
  // does not tell whether there is one.
  std::uint32_t GetElementValue(std::uint32_t elementId, Variable** value) override {
    const auto found = elements_.find(elementId);
    *value = found == elements_.end() ? nullptr : found->second.get();
    return 0;
  }

 private:
  PerixIdentifierVar identifier_;
  UIntegerVar status_;
  TextVar address_;
  UIntegerVar cycle_;
  TextVar type_;
  std::map<std::uint32_t, std::unique_ptr<Variable>> elements_;
};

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
  // Each call allocates an iterator that its caller has to end with Destroy; End stands one past
  // the last entry, at position 1000 for 1000 entries.
  Hmi::IHmiIterator<Hmi::IConnectionValue>* Begin() override { return new Iterator(*this, 0); }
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
      return position_ < list_.entries_.size() ? list_.entries_[position_].get() : nullptr;
    }
    // Compares positions alone, so both iterators must come from the same list; the cast relies on
    // the other one being of this class.
    bool IsEqual(const Hmi::IHmiIterator<Hmi::IConnectionValue>& other) const override {
      return position_ == static_cast<const Iterator&>(other).position_;
    }

   private:
    ~Iterator() = default;
    BenchList& list_;
    std::size_t position_;
  };

  std::vector<std::unique_ptr<BenchEntry>> entries_;
};

void BM_BuildReadReply(benchmark::State& state) {
  const auto rows = static_cast<std::uint32_t>(state.range(0));
  // Declared before lists, so it is destroyed after them; its Release frees nothing, which lets it
  // live on the stack.
  BenchList list(rows);
  HmiGfx::ReplyLists<Hmi::IConnectionValue> lists;
  lists.emplace_back(&list);
  HmiGfx::NamesMap names;
  for (std::uint32_t i = 1; i <= rows; ++i) {
    HmiGfx::CCfREF ref;
    // The same six parts as in BenchEntry, so entry 7 and its name share {1, 20, 7, 0, 0, 0}.
    ref.SetParts(1, 20, i, 0, 0, 0);
    const std::wstring name = L"PLANT1::Connection" + std::to_wstring(i);
    names[ref] = HmiGfx::CCfString(name.c_str());
  }
  const HmiGfx::UnresolvedNamesMap unresolved;

  for (auto _ : state) {
    // Fresh in each pass, so the reply starts empty and its destruction is timed along with the
    // build.
    HmiGfx::ReadCallbackChannel::Variants variants;
    HmiGfx::CConnectionReadCommandBase::BuildReadReply(names, unresolved, CF_S_OK, lists, variants);
    benchmark::DoNotOptimize(variants);
  }
  // Counts rows rather than replies, so the rates of the 1000 and 100 row runs can be compared
  // directly.
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_BuildReadReply)->Arg(1000)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
