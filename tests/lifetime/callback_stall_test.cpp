// A client callback that blocks: on the worker it holds every other request, which the design
// accepts, so the module makes the stall visible (a level-2 trace naming the callback and the
// time, and a count); a blocking notification holds no other subscription's end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "commands/callback_stall.h"
#include "module/wait_limit.h"
#include "platform/os/environment.h"
#include "tests/e2e/status_probe.h"
#include "tests/lifetime/component_fixture.h"
#include "tests/support/hang_guard.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using namespace std::chrono_literals;

class CallbackStallTest : public ComponentFixture {
 protected:
  void TearDown() override {
    // The tests' variable is unset by now, so reading it again keeps the short limit from staying
    // in force for later tests.
    ReadWaitLimitFromEnvironment();
    ComponentFixture::TearDown();
  }

  // Matches only the start of the text, as the held time that follows differs from run to run;
  // HasTrace compares whole texts and could not be used.
  std::size_t StallTraces() const {
    std::size_t count = 0;
    for (const std::string& text : Traces()) {
      if (text.rfind("callback IConnectionStatusReadReply::OnConnectionStatusReadComplete held the worker for ", 0) == 0) {
        ++count;
      }
    }
    return count;
  }
};

TEST_F(CallbackStallTest, ACallbackThatHoldsTheWorkerPastTheLimitIsTracedAndCounted) {
  vcs_os::SetEnvironment("VCS_WAIT_LIMIT_MS", "20");
  // The limit is taken up while the source is made, so the variable can be unset directly
  // afterwards.
  IConnectionSource* source = NewSource();
  vcs_os::UnsetEnvironment("VCS_WAIT_LIMIT_MS");
  // The count is not reset between tests, so only the difference counts.
  const std::uint64_t before = CallbackStalls();
  client::StatusProbe probe;
  probe.action_ = [](std::uint32_t call) {
    // With a limit of 20 ms, call 1 holds the worker for at least 60 ms and is a stall; call 2
    // returns at once and must not be counted.
    if (call == 1) std::this_thread::sleep_for(60ms);  // the stall itself, three times the limit
  };
  const client::Variant items = Connections({kPlant1Plc1});
  ASSERT_EQ(source->GetConnectionStatus(items.Get(), &probe), 0u);
  ASSERT_EQ(source->GetConnectionStatus(items.Get(), &probe), 0u);
  ASSERT_TRUE(sim_test::WaitUntil([&] { return probe.Calls() == 2; }));
  // The probe is a local object, so the module must have dropped its references before the test
  // returns.
  ASSERT_TRUE(sim_test::WaitUntil([&] { return probe.References() == 1; }));
  EXPECT_EQ(CallbackStalls(), before + 1) << "only the callback that held the worker is a stall";
  EXPECT_EQ(StallTraces(), 1u);
}

TEST_F(CallbackStallTest, ABlockingNotificationDoesNotHoldTheEndOfAnotherSubscription) {
  IConnectionSource* source = NewSource();
  sim_test::Signal inside;
  sim_test::Signal letGo;
  // Lives on the stack, so Release only counts down and deletes nothing. The count starts at 1 for
  // the test itself; finding 1 again at the end shows that the module gave back all it took.
  struct Blocking final : IConnectionSourceNotification {
    std::uint32_t AddRef() override { return ++references; }
    std::uint32_t Release() override { return --references; }
    CFRESULT QueryInterface(const CFUUID&, void** out) override {
      *out = nullptr;
      return CF_R_NO_INTERFACE;
    }
    CFRESULT OnDataChanged(CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT) override {
      entered->Set();
      // The wait is bounded so that a failed test cannot block the runtime thread for good. EXPECT
      // is used because ASSERT cannot return from a function with a result.
      EXPECT_TRUE(release->Wait(10s));
      return CF_S_OK;
    }
    std::atomic<std::uint32_t> references{1};
    sim_test::Signal* entered = nullptr;
    sim_test::Signal* release = nullptr;
  } blocking;
  // Both signals must be set before Subscribe, as the first notification uses them from another
  // thread.
  blocking.entered = &inside;
  blocking.release = &letGo;
  const client::Variant blocked = Connections({kPlant1Plc1});
  const client::Variant other = Connections({kPlant2Gateway});
  IConnectionSourceSubscription* first = nullptr;
  IConnectionSourceSubscription* second = nullptr;
  ASSERT_EQ(source->Subscribe(blocked.Get(), &blocking, &first), 0u);
  ASSERT_TRUE(inside.Wait());  // its first values: the notification now blocks a runtime thread
  ASSERT_EQ(source->Subscribe(other.Get(), client_->Notification(), &second), 0u);
  ASSERT_TRUE(client_->WaitForCalls(1));
  {
    sim_test::HangGuard guard(10s, "the end of a subscription while another's notification blocks");
    EXPECT_EQ(second->Unsubscribe(), 0u);
  }
  // Lets the first notification return before its own subscription is released below.
  letGo.Set();
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(first->Release(), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(blocking.references.load(), 1u);
}

}  // namespace
}  // namespace HmiGfx::Testing
