// Status subscriptions through the plug-in: notifications for the changes that the client's
// own mode requests cause, items added and removed, the end of a subscription, and the handle
// of one that failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;
using sim::Operation;

class SubscriptionTest : public E2eFixture {
 protected:
  // The notifications received so far, and nothing else.
  std::vector<Completion> Notifications() const {
    std::vector<Completion> notifications;
    for (Completion& call : client_->Calls()) {
      if (call.callback == Callback::kNotification) notifications.push_back(std::move(call));
    }
    return notifications;
  }

  // The notification after the first `seen` ones, waiting for it if it has not come yet;
  // empty (and the test failed) when it does not come.
  Completion NextNotification(std::size_t seen) {
    for (std::size_t calls = client_->Calls().size();; ++calls) {
      std::vector<Completion> notifications = Notifications();
      if (notifications.size() > seen) return std::move(notifications[seen]);
      if (!client_->WaitForCalls(calls + 1)) break;
    }
    ADD_FAILURE() << "no notification after " << seen;
    return Completion{{}, std::vector<Variant>(5), {}, {}};
  }

  // Sets the mode and waits for the request's own answer.
  void SetMode(HmiGfx::IConnectionSource& source, const std::vector<std::string>& names, std::uint32_t mode) {
    const Variant items = ByRef(names);
    const std::size_t before = client_->Calls().size();
    ASSERT_EQ(source.SetConnectionMode(items.Get(), mode, client_->Mode()), 0u);
    ASSERT_TRUE(client_->WaitForCalls(before + 1));
  }
};

TEST_F(SubscriptionTest, ModeChangesReachTheSubscribedItemsOnly) {
  HmiGfx::IConnectionSource* source = NewSource();
  const Variant items = ByName({kPlant1Drive7, kPlant1Plc1});
  HmiGfx::IConnectionSourceSubscription* handle = nullptr;
  ASSERT_EQ(source->Subscribe(items.Get(), client_->Notification(), &handle), 0u);
  ASSERT_NE(handle, nullptr);

  const Completion initial = NextNotification(0);
  EXPECT_EQ(initial.At(0).vt, CF_VT_INT32);
  EXPECT_EQ(initial.Result(), 0u);
  EXPECT_EQ(Strings(initial.At(2)).size(), 2u);

  SetMode(*source, {kPlant1Drive7}, 1);
  const Completion enabled = NextNotification(1);
  EXPECT_EQ(SrefRefs(enabled.At(1)), PartsOf({kPlant1Drive7}));
  EXPECT_EQ(Strings(enabled.At(2)), Wide({kPlant1Drive7}));
  EXPECT_EQ(Numbers(enabled.At(3)), std::vector<std::uint32_t>{sim::kStatusConnected});
  EXPECT_NE(enabled.threadName, "ConnectionTread") << "notifications come on the runtime's threads";

  // Scanner joins (its current value follows at once), PLC1 leaves.
  const Variant added = ByRef({kPlant2Scanner});
  EXPECT_EQ(handle->AddItems(added.Get()), 0u);
  const Completion joined = NextNotification(2);
  EXPECT_EQ(SrefRefs(joined.At(1)), PartsOf({kPlant2Scanner}));
  EXPECT_EQ(Numbers(joined.At(3)), std::vector<std::uint32_t>{sim::kStatusDisturbed});
  const Variant removed = ByRef({kPlant1Plc1});
  EXPECT_EQ(handle->RemoveItems(removed.Get()), 0u);
  ASSERT_EQ(Calls(Operation::SubscriptionRemove).size(), 1u);
  EXPECT_EQ(Calls(Operation::SubscriptionRemove)[0].identifiers[0][5], 21u);

  // One request changes both; only the connection still subscribed is notified.
  SetMode(*source, {kPlant1Plc1, kPlant1Drive7}, 0);
  const Completion disabled = NextNotification(3);
  EXPECT_EQ(SrefRefs(disabled.At(1)), PartsOf({kPlant1Drive7}));
  EXPECT_EQ(Numbers(disabled.At(3)), std::vector<std::uint32_t>{sim::kStatusDisabled});

  EXPECT_EQ(handle->Unsubscribe(), 0u);
  EXPECT_EQ(handle->Release(), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 0);
  EXPECT_EQ(Notifications().size(), 4u);
}

TEST_F(SubscriptionTest, FailedSubscriptionStillHandsOutAHandle) {
  HmiGfx::IConnectionSource* source = NewSource();
  const Variant unknown = ByName({kUnknownConnection});
  HmiGfx::IConnectionSourceSubscription* handle = nullptr;
  ASSERT_EQ(source->Subscribe(unknown.Get(), client_->Notification(), &handle), 0u);
  ASSERT_NE(handle, nullptr);

  const std::vector<Completion> calls = client_->Calls();
  ASSERT_EQ(calls.size(), 1u) << "reported once, before Subscribe returned";
  EXPECT_EQ(calls[0].At(0).vt, CF_VT_UINT32);
  EXPECT_EQ(calls[0].Result(), CF_R_INVALID_ARGUMENTS);
  EXPECT_EQ(handle->Unsubscribe(), 0x80000008u);
  const Variant items = ByRef({kPlant1Plc1});
  EXPECT_EQ(handle->AddItems(items.Get()), CF_R_FAIL);
  EXPECT_TRUE(Calls(Operation::SubscribeTags).empty());
  EXPECT_EQ(handle->Release(), 0u);
}

}  // namespace
}  // namespace client
