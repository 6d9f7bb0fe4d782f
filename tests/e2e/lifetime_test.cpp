// The plug-in's entry points and factory, and the life of components and broker: cookies per
// broker, requests that outlive their component, and a fresh broker once every component is
// gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework_core/framework_core_control.h"
#include "tests/support/hang_guard.h"
#include "tests/e2e/e2e_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;

// HasTrace compares whole texts, so this must match the module's trace to the character.
std::string Registered(std::uint32_t cookie) {
  return "HmiGfx::CConnectionSourceBroker::RegisterClient:Client registered with cookie: " + std::to_string(cookie);
}
std::string Unregistered(std::uint32_t cookie) {
  return "HmiGfx::CConnectionSourceBroker::UnregisterClient:Client unregistered with cookie: " + std::to_string(cookie);
}

using LifetimeTest = E2eFixture;

// SetUp has already called Init and TearDown will call Exit, so the sequence starts with Exit and
// ends with Init.
TEST_F(LifetimeTest, EntryPointsAnswerZeroAnyNumberOfTimes) {
  EXPECT_EQ(Module().Exit(), 0u);
  EXPECT_EQ(Module().Init(), 0u);
  EXPECT_EQ(Module().Init(), 0u);
  EXPECT_EQ(Module().Exit(), 0u);
  EXPECT_EQ(Module().Init(), 0u);
}

// These components do not come from NewSource, so TearDown does not know them and the test must
// release every reference itself.
TEST_F(LifetimeTest, FactoryGivesOneObjectForItsThreeInterfaces) {
  const CFUUID ids[] = {IID_ICfUnknown, IID_ICfComponentLifecycle, HmiGfx::IID_IConnectionSource};
  for (const CFUUID& id : ids) {
    void* out = nullptr;
    ASSERT_EQ(Module().CreateInstance(HmiGfx::CLSID_ConnectionSource, id, &out), 0u);
    auto* source = static_cast<HmiGfx::IConnectionSource*>(out);
    for (const CFUUID& other : ids) {
      void* same = nullptr;
      ASSERT_EQ(source->QueryInterface(other, &same), 0u);
      // Equal addresses are also what makes the cast of out above valid for all three ids.
      EXPECT_EQ(same, out);
      source->Release();
    }
    // The reference from CreateInstance plus this one make 2; a higher count would mean that a
    // query above had added more than the one reference released for it.
    EXPECT_EQ(source->AddRef(), 2u) << "the caller holds the one reference";
    source->Release();
    EXPECT_EQ(source->Release(), 0u);
  }
  EXPECT_TRUE(sim_test::WaitUntil([] { return cf_core_standin::LiveThreadObjects() == 0; }));
}

TEST_F(LifetimeTest, FactoryRefusalsBuildNothingThatStays) {
  // Pointing out at itself gives it a recognisable value that is not null, so a place left alone
  // differs from one set to null.
  void* out = &out;
  EXPECT_EQ(Module().CreateInstance(HmiGfx::IID_IConnectionSource, HmiGfx::IID_IConnectionSource, &out),
            CF_R_CLASS_NOT_AVAILABLE);
  EXPECT_EQ(out, &out) << "a foreign class id leaves the out place alone";
  // The same code as with an out place: the foreign class id decides, even when out is null. With
  // the right class id, the null place gives CF_R_FAIL.
  EXPECT_EQ(Module().CreateInstance(HmiGfx::IID_IConnectionSource, HmiGfx::IID_IConnectionSource, nullptr),
            CF_R_CLASS_NOT_AVAILABLE);
  EXPECT_EQ(Module().CreateInstance(HmiGfx::CLSID_ConnectionSource, HmiGfx::IID_IConnectionSource, nullptr), CF_R_FAIL);
  // Has to be checked before the next call, which does register a component under cookie 0.
  EXPECT_FALSE(HasTrace(Registered(0))) << "no out place: no component, no broker";

  EXPECT_EQ(Module().CreateInstance(HmiGfx::CLSID_ConnectionSource, HmiGfx::IID_IConnectionSourceSubscription, &out),
            CF_R_NO_INTERFACE);
  // Here the place is set to null, whereas the foreign class id left it untouched.
  EXPECT_EQ(out, nullptr);
  // The component was built (and registered) and abandoned again, and the broker with it.
  EXPECT_TRUE(HasTrace(Registered(0)));
  EXPECT_TRUE(HasTrace(Unregistered(0)));
  EXPECT_TRUE(sim_test::WaitUntil([] { return cf_core_standin::LiveThreadObjects() == 0; }));
}

TEST_F(LifetimeTest, ComponentsShareOneBrokerWithTheirOwnCookies) {
  HmiGfx::IConnectionSource* first = NewSource();
  HmiGfx::IConnectionSource* second = NewSource();
  EXPECT_TRUE(HasTrace(Registered(0)));
  EXPECT_TRUE(HasTrace(Registered(1)));
  EXPECT_EQ(cf_core_standin::LiveThreadObjects(), 1u) << "one broker, one worker";

  // A request posted before its component goes is still answered.
  const Variant items = ByRef({kPlant1Plc1});
  ASSERT_EQ(first->GetConnectionStatus(items.Get(), client_->Status()), 0u);
  // Release expects the count to reach 0 at once, so a request still pending may not hold a
  // reference on its component.
  Release(first);
  EXPECT_TRUE(HasTrace(Unregistered(0)));
  ASSERT_TRUE(client_->WaitForCalls(1));
  EXPECT_EQ(client_->Calls()[0].Result(), 0u);

  ASSERT_EQ(second->GetConnectionStatus(items.Get(), client_->Status()), 0u);
  // WaitForCalls counts from the client's creation, so the second request waits for 2 and its
  // completion is at index 1.
  ASSERT_TRUE(client_->WaitForCalls(2));
  EXPECT_EQ(client_->Calls()[1].Result(), 0u);

  // second is still alive and keeps the broker, so the third registration gets cookie 2 although
  // cookie 0 is free again. The fixture keeps the pointer and releases it.
  NewSource();
  EXPECT_TRUE(HasTrace(Registered(2))) << "the broker lives on and does not reuse cookie 0";
}

TEST_F(LifetimeTest, FreshBrokerOnceEveryComponentIsGone) {
  Release(NewSource());
  // The broker's thread ends only after the last release has returned, so the test must see it
  // gone before it makes the next source.
  EXPECT_TRUE(sim_test::WaitUntil([] { return cf_core_standin::LiveThreadObjects() == 0; })) << "the last component took the broker with it";
  // The first broker has already traced a registration with cookie 0. Without clearing, that old
  // text would satisfy the check below whatever the new broker counted from.
  ClearTraces();

  HmiGfx::IConnectionSource* source = NewSource();
  EXPECT_TRUE(HasTrace(Registered(0))) << "a new broker counts from 0 again";
  const Variant items = ByRef({kPlant2Gateway});
  ASSERT_EQ(source->GetConnectionStatus(items.Get(), client_->Status()), 0u);
  ASSERT_TRUE(client_->WaitForCalls(1));
  EXPECT_EQ(client_->Calls()[0].Result(), 0u);
}

}  // namespace
}  // namespace client
