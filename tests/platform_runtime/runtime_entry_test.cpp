// CHmiRuntime::GetInterface: refuses without a provider, forwards to the installed one.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/hmi_runtime.h"
#include "platform/runtime/runtime_provider.h"

namespace {

// Counts its references so that the test can check that the one handed out is released.
class CountedService : public Hmi::IHmiUnknown {
 public:
  std::uint32_t AddRef() override { return ++count_; }
  // Reaching zero deletes nothing, because the object lives on the stack of the test that reads
  // the count.
  std::uint32_t Release() override { return --count_; }
  std::uint32_t QueryInterface(const UuidVar&, void** out) override {
    *out = nullptr;
    return 0x80000009u;
  }
  std::uint32_t count() const { return count_; }

 private:
  // Starts at zero, so the count equals the references handed out and not yet released.
  std::atomic<std::uint32_t> count_{0};
};

class GetInterfaceTest : public testing::Test {
 protected:
  // The provider is shared by all tests and may capture locals of the finished test by reference,
  // so it must be removed before those could be used again.
  void TearDown() override { hmi_standin::ClearInterfaceProvider(); }

  // A non-null value that is never dereferenced. Putting it into the out pointer first shows
  // whether the call really stored null.
  Hmi::IHmiUnknown* const garbage_ = reinterpret_cast<Hmi::IHmiUnknown*>(0x1);
};

TEST_F(GetInterfaceTest, WithoutProviderStoresNullAndReportsNotRunning) {
  Hmi::IHmiUnknown* out = garbage_;
  EXPECT_EQ(CHmiRuntime::GetInterface(Hmi::IID_IHmiConnection, &out), hmi_standin::kRuntimeNotRunning);
  EXPECT_EQ(out, nullptr);
}

TEST_F(GetInterfaceTest, NullOutPointerIsRefusedWhateverTheProvider) {
  // Without a provider the null out pointer is still reported as such and not as a runtime that
  // isn't running; the second half shows that the check also comes before the provider is called.
  EXPECT_EQ(CHmiRuntime::GetInterface(Hmi::IID_IName, nullptr), 0x80118006u);
  bool called = false;
  hmi_standin::SetInterfaceProvider([&called](const UuidVar&, Hmi::IHmiUnknown**) {
    called = true;
    return 0u;
  });
  EXPECT_EQ(CHmiRuntime::GetInterface(Hmi::IID_IName, nullptr), 0x80118006u);
  EXPECT_FALSE(called);
}

TEST_F(GetInterfaceTest, ForwardsIdAndResultToTheProvider) {
  CountedService service;
  // The id picks one of three outcomes: a failure, a success without an object, or a success with
  // a counted reference.
  hmi_standin::SetInterfaceProvider([&service](const UuidVar& id, Hmi::IHmiUnknown** out) -> std::uint32_t {
    if (id == Hmi::IID_ITagValue) return 0x80118019u;  // a failure stores nothing
    if (id == Hmi::IID_IName) return 0u;               // success, but no such service now
    service.AddRef();
    *out = &service;
    return 0u;
  });

  Hmi::IHmiUnknown* out = garbage_;
  EXPECT_EQ(CHmiRuntime::GetInterface(Hmi::IID_IHmiConnection, &out), 0u);
  EXPECT_EQ(out, &service);
  // Exactly one reference, the one added by the provider: GetInterface must not add another.
  EXPECT_EQ(service.count(), 1u);
  // The caller owns the reference it received; this brings the count back to zero, as checked at
  // the end.
  out->Release();

  // Set to garbage again, so that the null must come from the next call and not from an earlier
  // one.
  out = garbage_;
  EXPECT_EQ(CHmiRuntime::GetInterface(Hmi::IID_ITagValue, &out), 0x80118019u);
  EXPECT_EQ(out, nullptr);
  out = garbage_;
  EXPECT_EQ(CHmiRuntime::GetInterface(Hmi::IID_IName, &out), 0u);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(service.count(), 0u);
}

TEST_F(GetInterfaceTest, ClearingTheProviderStopsTheRuntime) {
  hmi_standin::SetInterfaceProvider([](const UuidVar&, Hmi::IHmiUnknown**) { return 0u; });
  Hmi::IHmiUnknown* out = nullptr;
  EXPECT_EQ(CHmiRuntime::GetInterface(Hmi::IID_IHmiConnection, &out), 0u);
  hmi_standin::ClearInterfaceProvider();
  EXPECT_EQ(CHmiRuntime::GetInterface(Hmi::IID_IHmiConnection, &out), hmi_standin::kRuntimeNotRunning);
  hmi_standin::SetInterfaceProvider(nullptr);  // an empty provider is the same as none
  EXPECT_EQ(CHmiRuntime::GetInterface(Hmi::IID_IHmiConnection, &out), hmi_standin::kRuntimeNotRunning);
}

// The simulated runtime installs and removes its provider while module threads call in.
TEST_F(GetInterfaceTest, ProviderMayChangeWhileCallsAreMade) {
  std::atomic<bool> done{false};
  std::thread switcher([&done] {
    for (int round = 0; round < 2000; ++round) {
      // Stores null on success, so the out pointer is null whether or not a provider was found.
      hmi_standin::SetInterfaceProvider([](const UuidVar&, Hmi::IHmiUnknown** out) {
        *out = nullptr;
        return 0u;
      });
      hmi_standin::ClearInterfaceProvider();
    }
    done = true;
  });
  int calls = 0;
  // The second condition guarantees at least one call even if the switching thread finishes before
  // this loop starts.
  while (!done || calls == 0) {
    Hmi::IHmiUnknown* out = nullptr;
    const std::uint32_t result = CHmiRuntime::GetInterface(Hmi::IID_IHmiConnection, &out);
    // Uses EXPECT and not ASSERT: an early return would skip the join, and destroying a joinable
    // thread ends the program.
    EXPECT_TRUE(result == 0u || result == hmi_standin::kRuntimeNotRunning) << result;
    EXPECT_EQ(out, nullptr);
    ++calls;
  }
  switcher.join();
}

}  // namespace
