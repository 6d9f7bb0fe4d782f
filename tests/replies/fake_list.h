// A runtime list that only counts the references taken on it; it lives in the test.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/cf_types.h"
#include "host/hmi_interfaces.h"

namespace HmiGfx::Testing {

template <class TEntry>
class FakeList final : public Hmi::IHmiCollection<TEntry> {
 public:
  ~FakeList() override = default;

  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }
  std::uint32_t QueryInterface(const UuidVar& /*interfaceId*/, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  Hmi::IHmiIterator<TEntry>* Begin() override { return nullptr; }
  Hmi::IHmiIterator<TEntry>* End() override { return nullptr; }
  std::uint32_t Count() override { return 0; }

  // Taken and not given back; a list released once too often shows as 0xFFFFFFFF.
  std::uint32_t References() const { return references_; }

 private:
  std::atomic<std::uint32_t> references_{0};
};

}  // namespace HmiGfx::Testing
