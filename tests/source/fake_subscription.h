// A runtime subscription object that lives in the test: it records what it is asked (the
// identifiers with all six parts) and counts the references taken on it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/cf_types.h"
#include "host/hmi_interfaces.h"

namespace HmiGfx::Testing {

enum class TargetCall { kAdd, kRemove, kEnd };

class FakeSubscription final : public Hmi::ITagSubscription {
 public:
  ~FakeSubscription() override = default;

  std::uint32_t AddRef() override { return ++references; }
  std::uint32_t Release() override { return --references; }
  std::uint32_t QueryInterface(const UuidVar& /*interfaceId*/, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  std::uint32_t AddItems(const DynVar& identifiers) override { return Record(TargetCall::kAdd, identifiers); }
  std::uint32_t RemoveItems(const DynVar& identifiers) override { return Record(TargetCall::kRemove, identifiers); }
  std::uint32_t End() override { return Record(TargetCall::kEnd, DynVar()); }

  struct Call {
    TargetCall call;
    std::vector<std::array<std::uint32_t, 6>> identifiers;
  };

  std::uint32_t answer = 0;  // what every call returns
  std::vector<Call> calls;
  std::uint32_t references = 0;

 private:
  std::uint32_t Record(TargetCall call, const DynVar& identifiers) {
    Call recorded{call, {}};
    for (std::uint32_t i = 0; i < identifiers.size(); ++i) {
      recorded.identifiers.push_back(static_cast<const PerixIdentifierVar*>(identifiers.getAt(i))->parts());
    }
    calls.push_back(recorded);
    return answer;
  }
};

}  // namespace HmiGfx::Testing
