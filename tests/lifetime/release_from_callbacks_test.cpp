// Releases made from inside client callbacks, on the worker and on runtime threads, where the
// releasing thread is one that another thread waits for: none of them may wait for that other
// thread in turn. Each shape hung once; a HangGuard turns a hang into a named failure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "module/background_work.h"
#include "module/connection_source_module.h"
#include "module/process_objects.h"
#include "module/module_exit.h"
#include "module/wait_limit.h"
#include "platform/framework_core/framework_core_control.h"
#include "platform/os/environment.h"
#include "tests/e2e/status_probe.h"
#include "tests/lifetime/component_fixture.h"
#include "tests/lifetime/failing_allocations.h"
#include "tests/support/hang_guard.h"
#include "threading/thread_command_lambda.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using namespace std::chrono_literals;
using client::StatusProbe;
using sim_test::HangGuard;
using sim_test::Signal;

constexpr auto kHangLimit = 10s;

// A notification callback that lives in the test and runs an action inside a notification of
// one connection (named by its full name), once.
class ActingNotification final : public IConnectionSourceNotification {
 public:
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }
  CFRESULT QueryInterface(const CFUUID& /*interfaceId*/, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  CFRESULT OnDataChanged(CFVARIANT /*result*/, CFVARIANT /*connections*/, CFVARIANT names, CFVARIANT /*values*/,
                         CFVARIANT /*codes*/) override {
    ++calls_;
    std::function<void()> action;
    {
      std::lock_guard lock(mutex_);
      const std::vector<std::wstring> delivered = names.vt == (CF_VT_SAFEARRAY | CF_VT_STRING)
                                                      ? client::Strings(names)
                                                      : std::vector<std::wstring>{};
      for (auto armed = actions_.begin(); armed != actions_.end(); ++armed) {
        if (!delivered.empty() && delivered.front() == armed->first) {
          action = std::move(armed->second);
          actions_.erase(armed);
          break;
        }
      }
    }
    if (action) action();
    return CF_S_OK;
  }

  void OnNotificationOf(const std::string& fullName, std::function<void()> action) {
    std::lock_guard lock(mutex_);
    actions_.emplace_back(std::wstring(fullName.begin(), fullName.end()), std::move(action));
  }
  std::uint32_t Calls() const { return calls_.load(); }
  std::uint32_t References() const { return references_.load(); }

 private:
  std::atomic<std::uint32_t> references_{1};
  std::atomic<std::uint32_t> calls_{0};
  std::mutex mutex_;
  std::vector<std::pair<std::wstring, std::function<void()>>> actions_;  // guarded by mutex_
};

class ReleaseFromCallbacksTest : public ComponentFixture {
 protected:
  void TearDown() override {
    ReadWaitLimitFromEnvironment();  // a test may have made a broker under a limit
    EXPECT_TRUE(WaitForBackgroundWork(5s));
    EXPECT_TRUE(Sim().WaitIdle());
    EXPECT_EQ(notification_.References(), 1u) << "the module still holds the notification callback";
    ComponentFixture::TearDown();
  }

  // A component outside the fixture's bookkeeping: the test's action releases it.
  static IConnectionSource* MakeSource() {
    void* out = nullptr;
    EXPECT_EQ(TheModule().CreateInstance(CLSID_ConnectionSource, 0, IID_IConnectionSource, nullptr, &out), 0u);
    return static_cast<IConnectionSource*>(out);
  }

  static CFRESULT AskStatus(IConnectionSource& source, IConnectionStatusReadReply* callback) {
    const client::Variant items = Connections({kPlant1Plc1});
    return source.GetConnectionStatus(items.Get(), callback);
  }

  // A running subscription of one connection, its current values delivered.
  IConnectionSourceSubscription* Subscribe(IConnectionSource& source, const std::string& fullName) {
    const std::uint32_t before = notification_.Calls();
    const client::Variant items = Connections({fullName});
    IConnectionSourceSubscription* handle = nullptr;
    EXPECT_EQ(source.Subscribe(items.Get(), &notification_, &handle), 0u);
    EXPECT_TRUE(sim_test::WaitUntil([&] { return notification_.Calls() > before; }));
    return handle;
  }

  ActingNotification notification_;
};

// The worker, inside a status callback, releases a subscription handle while that
// subscription's delivery runs on a runtime thread; inside the delivery the client lets its
// last component go. The handle's release waits for the delivery, so the component's release
// must not wait for the worker.
TEST_F(ReleaseFromCallbacksTest, LastComponentReleasedInANotificationWhileTheWorkerReleasesItsHandle) {
  IConnectionSource* source = MakeSource();
  IConnectionSourceSubscription* handle = Subscribe(*source, kPlant1Plc1);
  Signal workerInside;
  Signal runtimeInside;
  Signal handleReleased;
  Signal sourceReleased;
  StatusProbe status;
  status.action_ = [&](std::uint32_t call) {
    if (call != 1) return;
    workerInside.Set();
    EXPECT_TRUE(runtimeInside.Wait());
    EXPECT_EQ(handle->Release(), 0u);
    handleReleased.Set();
  };
  notification_.OnNotificationOf(kPlant1Plc1, [&] {
    runtimeInside.Set();
    EXPECT_TRUE(workerInside.Wait());
    EXPECT_EQ(source->Release(), 0u);
    sourceReleased.Set();
  });
  {
    HangGuard guard(kHangLimit, "the worker's handle release and the runtime thread's last release");
    ASSERT_EQ(AskStatus(*source, &status), 0u);
    ASSERT_TRUE(Sim().SetStatus(kPlant1Plc1, sim::kStatusDisturbed));
    EXPECT_TRUE(sourceReleased.Wait(kHangLimit));
    EXPECT_TRUE(handleReleased.Wait(kHangLimit));
    EXPECT_TRUE(WaitForBackgroundWork(kHangLimit));
  }
  EXPECT_EQ(status.Calls(), 1u);
  EXPECT_EQ(status.References(), 1u);
}

// Two subscriptions of one callback object, each handle released inside the other's
// notification at the same moment, on two runtime threads.
TEST_F(ReleaseFromCallbacksTest, TwoHandlesReleasedInsideEachOthersNotification) {
  IConnectionSource* source = NewSource();
  IConnectionSourceSubscription* first = Subscribe(*source, kPlant1Plc1);
  IConnectionSourceSubscription* second = Subscribe(*source, kPlant2Gateway);
  Signal firstInside;
  Signal secondInside;
  Signal firstReleased;
  Signal secondReleased;
  notification_.OnNotificationOf(kPlant1Plc1, [&] {
    firstInside.Set();
    EXPECT_TRUE(secondInside.Wait());
    EXPECT_EQ(second->Release(), 0u);
    secondReleased.Set();
  });
  notification_.OnNotificationOf(kPlant2Gateway, [&] {
    secondInside.Set();
    EXPECT_TRUE(firstInside.Wait());
    EXPECT_EQ(first->Release(), 0u);
    firstReleased.Set();
  });
  HangGuard guard(kHangLimit, "two handles released inside each other's notification");
  ASSERT_TRUE(Sim().SetStatus(kPlant1Plc1, sim::kStatusDisturbed));
  ASSERT_TRUE(Sim().SetStatus(kPlant2Gateway, sim::kStatusDisturbed));
  EXPECT_TRUE(firstReleased.Wait(kHangLimit));
  EXPECT_TRUE(secondReleased.Wait(kHangLimit));
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 0);
}

// The last component released inside its own callback on the worker, when the module cannot
// have what it would use to hand the end over: the end still runs elsewhere and completes.
TEST_F(ReleaseFromCallbacksTest, LastReleaseOnTheWorkerWhenTheEndCannotBeHandedOverAtOnce) {
  struct Case {
    const char* name;
    const std::type_info& refused;
  };
  const Case cases[] = {
      {"no lambda command (the hand-overs report CF_R_OUT_OF_MEMORY)", typeid(HmiShd::CThreadCommandLambda)},
      {"no module thread (the exit runs the end)", typeid(CModuleThreadStart)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailingAllocations failing(c.refused);
    IConnectionSource* source = MakeSource();
    source->AddRef();  // the test's own while it posts
    StatusProbe probe;
    Signal posted;
    Signal released;
    probe.action_ = [&](std::uint32_t call) {
      if (call != 1) return;
      EXPECT_TRUE(posted.Wait());
      EXPECT_EQ(source->Release(), 0u);
      released.Set();
    };
    HangGuard guard(kHangLimit, std::string("the last release on the worker: ") + c.name);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(AskStatus(*source, &probe), 0u);
    EXPECT_EQ(source->Release(), 1u);
    posted.Set();
    EXPECT_TRUE(released.Wait(kHangLimit));
    EXPECT_EQ(QuiesceModule(), 0u);
    EXPECT_EQ(probe.Calls(), 3u) << "the requests queued behind the release completed";
    EXPECT_EQ(cf_core_standin::LiveThreadObjects(), 0u);
    EXPECT_EQ(probe.References(), 1u);
  }
}

// The last release on a runtime thread (inside a notification) while the worker is held by a
// client callback that is let go only once that release has returned. Until then the module's
// exit reports the broker's end as unfinished.
TEST_F(ReleaseFromCallbacksTest, LastReleaseOnARuntimeThreadDoesNotWaitForTheQueuedRequests) {
  vcs_os::SetEnvironment("VCS_WAIT_LIMIT_MS", "100");
  IConnectionSource* source = MakeSource();
  vcs_os::UnsetEnvironment("VCS_WAIT_LIMIT_MS");
  IConnectionSourceSubscription* handle = Subscribe(*source, kPlant2Scanner);
  Signal workerHeld;
  Signal released;
  Signal letGo;
  StatusProbe probe;
  probe.action_ = [&](std::uint32_t call) {
    if (call != 1) return;
    workerHeld.Set();
    EXPECT_TRUE(letGo.Wait(kHangLimit));
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(AskStatus(*source, &probe), 0u);
  ASSERT_TRUE(workerHeld.Wait());
  notification_.OnNotificationOf(kPlant2Scanner, [&] {
    EXPECT_EQ(source->Release(), 0u);
    released.Set();
  });
  {
    HangGuard guard(kHangLimit, "the last release on a runtime thread");
    ASSERT_TRUE(Sim().SetStatus(kPlant2Scanner, sim::kStatusConnected));
    EXPECT_TRUE(released.Wait(kHangLimit));
  }
  EXPECT_EQ(handle->Release(), 0u);
  EXPECT_EQ(QuiesceModule(), CF_R_FAIL) << "the exit reported success while the broker's end ran";
  EXPECT_TRUE(HasTrace("CfExitModule: the end of a broker is still running"));
  EXPECT_EQ(probe.Calls(), 1u);
  letGo.Set();
  EXPECT_EQ(QuiesceModule(), 0u);
  EXPECT_EQ(probe.Calls(), 3u) << "the requests queued behind it completed";
  EXPECT_EQ(probe.References(), 1u);
}

}  // namespace
}  // namespace HmiGfx::Testing
