// How a subscription ends: with Unsubscribe or with its handle's last release, whatever the
// runtime answers, and once either has returned the client is never called again, the handle
// refuses everything and the module holds no reference on the client, even while the runtime
// is delivering from its threads; a subscription given up is never brought back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/environment.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/hang_guard.h"

namespace client {
namespace {

using namespace sim_test::plant;
using sim::Operation;
using namespace std::chrono_literals;

// A notification callback that counts its calls, and the calls that come after the test
// declared the subscription over; it may act from inside OnDataChanged.
class ProbeClient final : public HmiGfx::IConnectionSourceNotification {
 public:
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }  // lives in the test
  CFRESULT QueryInterface(const CFUUID& /*interfaceId*/, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  CFRESULT OnDataChanged(CFVARIANT /*result*/, CFVARIANT /*connections*/, CFVARIANT /*names*/, CFVARIANT /*values*/,
                         CFVARIANT /*codes*/) override {
    ++calls_;
    if (over_.load()) ++callsAfterEnd_;
    std::function<void()> action;
    {
      std::lock_guard lock(mutex_);
      action = std::exchange(action_, nullptr);
    }
    if (action) action();
    return CF_S_OK;
  }

  // Runs once, inside the next notification.
  void OnNextNotification(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    action_ = std::move(action);
  }
  void DeclareOver() { over_.store(true); }
  void Restart() {
    over_.store(false);
    calls_.store(0);
  }
  bool WaitForCalls(std::uint32_t count) {
    return sim_test::WaitUntil([&] { return calls_.load() >= count; });
  }

  std::uint32_t Calls() const { return calls_.load(); }
  std::uint32_t CallsAfterEnd() const { return callsAfterEnd_.load(); }
  std::uint32_t References() const { return references_.load(); }

 private:
  std::atomic<std::uint32_t> references_{1};
  std::atomic<std::uint32_t> calls_{0};
  std::atomic<std::uint32_t> callsAfterEnd_{0};
  std::atomic<bool> over_{false};
  std::mutex mutex_;
  std::function<void()> action_;  // guarded by mutex_
};

// Changes the status of the connections over and over from its own thread, so that the
// runtime keeps delivering while the test ends subscriptions. (The pause between rounds only
// paces the changes; no check depends on its length.)
class Flapper {
 public:
  explicit Flapper(std::vector<std::string> names)
      : thread_([this, names = std::move(names)] {
          for (std::uint32_t round = 0; !stop_.load(); ++round) {
            for (const std::string& name : names) {
              sim::SimRuntime::Instance().SetStatus(name, round % 2 ? sim::kStatusConnected : sim::kStatusDisturbed);
            }
            rounds_.store(round + 1);
            std::this_thread::sleep_for(200us);
          }
        }) {}
  ~Flapper() {
    stop_.store(true);
    thread_.join();
  }

  // Returns once the connections have changed kMoreRounds more times, so that a check of what
  // reaches the client after an end sees changes made after it, however slow the machine.
  bool ChangeOnAfterTheEnd() {
    const std::uint32_t now = rounds_.load();
    return sim_test::WaitUntil([&] { return rounds_.load() >= now + kMoreRounds; });
  }

 private:
  static constexpr std::uint32_t kMoreRounds = 20;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint32_t> rounds_{0};
  std::thread thread_;
};

class SubscriptionLifetimeTest : public E2eFixture {
 protected:
  HmiGfx::IConnectionSourceSubscription* Subscribe(HmiGfx::IConnectionSource& source,
                                                   const std::vector<std::string>& names) {
    const Variant items = ByRef(names);
    HmiGfx::IConnectionSourceSubscription* handle = nullptr;
    EXPECT_EQ(source.Subscribe(items.Get(), &probe_, &handle), 0u);
    EXPECT_NE(handle, nullptr);
    return handle;
  }

  // Every subscription has been ended at the runtime, and the runtime has let go of its sinks.
  void ExpectAllEnded() {
    ASSERT_TRUE(Sim().WaitIdle());
    const sim::Tracking counts = Sim().Counts();
    EXPECT_EQ(counts.activeSubscriptions, 0);
    EXPECT_EQ(counts.heldSinks, 0);
    EXPECT_EQ(probe_.References(), 1u) << "the module still holds the client's callback";
  }

  ProbeClient probe_;
};

TEST_F(SubscriptionLifetimeTest, DroppedHandlesEndTheirSubscriptions) {
  HmiGfx::IConnectionSource* source = NewSource();
  {
    Flapper flapper({kPlant1Plc1, kPlant2Gateway});
    for (int round = 0; round < 40; ++round) {
      HmiGfx::IConnectionSourceSubscription* handle = Subscribe(*source, {kPlant1Plc1, kPlant2Gateway});
      EXPECT_EQ(handle->Release(), 0u) << "dropped without Unsubscribe";
    }
    probe_.DeclareOver();
    ASSERT_TRUE(flapper.ChangeOnAfterTheEnd());
  }
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(probe_.CallsAfterEnd(), 0u);
  EXPECT_EQ(Calls(Operation::SubscriptionEnd).size(), 40u);
  ExpectAllEnded();
}

TEST_F(SubscriptionLifetimeTest, NothingReachesTheClientOnceUnsubscribeReturnedWhateverTheRuntimeAnswers) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    CFRESULT expected;
  };
  const Case cases[] = {
      {"ended", [] {}, CF_S_OK},
      {"refused", [] { Inject(Operation::SubscriptionEnd, sim_test::Refuse(sim::kCodeNotRunning)); }, CF_R_FAIL},
      {"refused with code 9", [] { Inject(Operation::SubscriptionEnd, sim_test::Refuse(sim::kCodeGeneral)); },
       CF_R_FAIL},
      {"failed", [] { Inject(Operation::SubscriptionEnd, sim_test::FailResult(sim::kCodeAccessDenied)); }, CF_R_FAIL},
  };
  HmiGfx::IConnectionSource* source = NewSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 25; ++round) {
      probe_.Restart();
      HmiGfx::IConnectionSourceSubscription* handle = Subscribe(*source, {kPlant1Plc1, kPlant1Plc2});
      {
        Flapper flapper({kPlant1Plc1, kPlant1Plc2});
        ASSERT_TRUE(probe_.WaitForCalls(2));  // the first values and a change at least
        c.arrange();
        EXPECT_EQ(handle->Unsubscribe(), c.expected);
        probe_.DeclareOver();
        EXPECT_EQ(probe_.References(), 1u) << "the module let go of the callback before Unsubscribe returned";
        ASSERT_TRUE(flapper.ChangeOnAfterTheEnd());
      }
      // Whatever the runtime still had queued has been delivered (to nobody) by now.
      ASSERT_TRUE(Sim().WaitIdle());
      EXPECT_EQ(probe_.CallsAfterEnd(), 0u);
      EXPECT_EQ(handle->Release(), 0u);
    }
  }
  ExpectAllEnded();
}

// After an Unsubscribe, whatever the runtime answered, the handle is over: every operation
// fails and nothing reaches the runtime, not even a second end.
TEST_F(SubscriptionLifetimeTest, AHandleWhoseSubscriptionEndedRefusesEveryOperation) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"ended", [] {}},
      {"refused", [] { Inject(Operation::SubscriptionEnd, sim_test::Refuse(sim::kCodeNotRunning)); }},
      {"refused with code 9", [] { Inject(Operation::SubscriptionEnd, sim_test::Refuse(sim::kCodeGeneral)); }},
      {"failed", [] { Inject(Operation::SubscriptionEnd, sim_test::FailResult(sim::kCodeAccessDenied)); }},
  };
  HmiGfx::IConnectionSource* source = NewSource();
  const Variant more = ByRef({kPlant2Gateway});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HmiGfx::IConnectionSourceSubscription* handle = Subscribe(*source, {kPlant1Plc1});
    ASSERT_TRUE(probe_.WaitForCalls(1));
    c.arrange();
    handle->Unsubscribe();
    Sim().ClearJournal();
    EXPECT_EQ(handle->AddItems(more.Get()), CF_R_FAIL);
    EXPECT_EQ(handle->RemoveItems(more.Get()), CF_R_FAIL);
    EXPECT_EQ(handle->Unsubscribe(), 0x80000008u);
    EXPECT_TRUE(Sim().Journal().empty()) << "an ended handle called the runtime";
    EXPECT_EQ(handle->Release(), 0u);
    Sim().ClearFaults();
    probe_.Restart();
  }
  ExpectAllEnded();
}

// With a wait limit, a confirmation that comes after the limit but before the handle is handed
// out must not bring the subscription back: the failure report is the last call into the
// client, the late subscription is ended at the runtime and its sink given back, and the
// handle answers as one that holds no subscription.
TEST_F(SubscriptionLifetimeTest, AConfirmationAfterTheWaitGaveUpIsEndedAtOnce) {
  vcs_os::SetEnvironment("VCS_WAIT_LIMIT_MS", "30");
  HmiGfx::IConnectionSource* source = NewSource();
  vcs_os::UnsetEnvironment("VCS_WAIT_LIMIT_MS");
  Inject(Operation::SubscribeTags, sim_test::Late(150ms));
  // Inside the failure report, on the subscribing thread and so before the hand-out, the late
  // confirmation and the first values after it arrive.
  probe_.OnNextNotification([] { EXPECT_TRUE(Sim().WaitIdle()); });
  const Variant items = ByRef({kPlant1Plc1});
  HmiGfx::IConnectionSourceSubscription* handle = nullptr;
  ASSERT_EQ(source->Subscribe(items.Get(), &probe_, &handle), 0u);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(probe_.Calls(), 1u) << "notifications followed the failure report";
  EXPECT_EQ(Calls(Operation::SubscriptionEnd).size(), 1u) << "the late subscription was not ended at the runtime";
  EXPECT_EQ(Sim().Counts().heldSinks, 0) << "the late subscription's sink was not given back";
  EXPECT_EQ(handle->Unsubscribe(), 0x80000008u);
  EXPECT_EQ(handle->AddItems(ByRef({kPlant1Plc2}).Get()), CF_R_FAIL);
  EXPECT_TRUE(Calls(Operation::SubscriptionAdd).empty());
  EXPECT_EQ(handle->Release(), 0u);
  ExpectAllEnded();
}

TEST_F(SubscriptionLifetimeTest, ClientMayEndItsSubscriptionFromInsideANotification) {
  HmiGfx::IConnectionSource* source = NewSource();
  struct Case {
    const char* name;
    bool release;  // the last release instead of Unsubscribe
  };
  for (const Case& c : {Case{"Unsubscribe", false}, Case{"last release", true}}) {
    SCOPED_TRACE(c.name);
    probe_.Restart();
    HmiGfx::IConnectionSourceSubscription* handle = Subscribe(*source, {kPlant2Scanner});
    ASSERT_TRUE(probe_.WaitForCalls(1));
    std::atomic<bool> ended{false};
    probe_.OnNextNotification([&] {
      if (c.release) {
        handle->Release();
      } else {
        EXPECT_EQ(handle->Unsubscribe(), 0u);
      }
      probe_.DeclareOver();
      ended.store(true);
    });
    {
      Flapper flapper({kPlant2Scanner});
      ASSERT_TRUE(sim_test::WaitUntil([&] { return ended.load(); })) << "the client's own end did not return";
      ASSERT_TRUE(flapper.ChangeOnAfterTheEnd());
    }
    ASSERT_TRUE(Sim().WaitIdle());
    EXPECT_EQ(probe_.CallsAfterEnd(), 0u);
    if (!c.release) {
      EXPECT_EQ(handle->Release(), 0u);
    }
  }
  ExpectAllEnded();
}

}  // namespace
}  // namespace client
