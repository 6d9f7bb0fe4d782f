// Manual-reset events, waiting, and the hooks that make waits time out at once.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "host/norv_foundation.h"
#include "platform/foundation/foundation_control.h"

namespace {

// Checks that a set event stays set for every waiter until it is reset, and that the wait hooks
// can force a timeout on a set event. Tests take events from NewEvent, which keeps them in events_
// for TearDown to destroy. The hooks and the live count are shared beyond a single test, so
// TearDown clears the former and compares the latter with its value from SetUp.
class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { live_before_ = norv_standin::LiveEvents(); }
  void TearDown() override {
    norv_standin::ClearWaitHooks();
    // Must come before the count is compared, or the fixture's own events would show up as leaks.
    for (NORVEVENT event : events_) NorvDestroyEvent(event);
    EXPECT_EQ(norv_standin::LiveEvents(), live_before_);
  }
  NORVEVENT NewEvent(std::uint32_t initial_state = 0) {
    events_.push_back(NorvCreateEvent(0, initial_state, nullptr));
    return events_.back();
  }

  std::uint32_t live_before_ = 0;
  std::vector<NORVEVENT> events_;
};

TEST_F(EventTest, StaysSetUntilReset) {
  NORVEVENT event = NewEvent();
  EXPECT_EQ(NorvWaitForSingleEvent(event, 0), NORV_WAIT_TIMEOUT);
  EXPECT_EQ(NorvWaitForSingleEvent(event, 20), NORV_WAIT_TIMEOUT);
  NorvSetEvent(event);
  EXPECT_EQ(NorvWaitForSingleEvent(event, 0), NORV_WAIT_OBJECT_0);
  EXPECT_EQ(NorvWaitForSingleEvent(event, NORV_INFINITE), NORV_WAIT_OBJECT_0);  // a wait does not reset it
  NorvResetEvent(event);
  EXPECT_EQ(NorvWaitForSingleEvent(event, 0), NORV_WAIT_TIMEOUT);
}

TEST_F(EventTest, InitialStateSignalled) {
  EXPECT_EQ(NorvWaitForSingleEvent(NewEvent(1), 0), NORV_WAIT_OBJECT_0);
  EXPECT_EQ(NorvWaitForSingleEvent(NewEvent(0), 0), NORV_WAIT_TIMEOUT);
}

TEST_F(EventTest, SetReleasesEveryWaiterOnOtherThreads) {
  NORVEVENT event = NewEvent();
  std::vector<std::future<std::uint32_t>> waiters;
  for (int i = 0; i < 4; ++i) {
    // The wait may last 10 seconds but the check below allows 5, so a waiter that missed the
    // signal fails the test as not ready. A thread that starts waiting only after the set still
    // gets through, because the event stays set.
    waiters.push_back(std::async(std::launch::async, [event] { return NorvWaitForSingleEvent(event, 10000); }));
  }
  NorvSetEvent(event);
  for (auto& waiter : waiters) {
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(waiter.get(), NORV_WAIT_OBJECT_0);
  }
}

TEST_F(EventTest, NextWaitsTimeOutOnAnyThreadEvenWhenSet) {
  NORVEVENT event = NewEvent(1);
  // The budget of 2 is shared between threads: this thread uses one, the async thread the other,
  // and the third wait sees the real state.
  norv_standin::TimeOutNextWaits(2);
  EXPECT_EQ(NorvWaitForSingleEvent(event, NORV_INFINITE), NORV_WAIT_TIMEOUT);
  // Calling get here finishes the other thread's wait before the next one starts, which keeps the
  // order fixed.
  EXPECT_EQ(std::async(std::launch::async, [event] { return NorvWaitForSingleEvent(event, NORV_INFINITE); }).get(),
            NORV_WAIT_TIMEOUT);
  EXPECT_EQ(NorvWaitForSingleEvent(event, NORV_INFINITE), NORV_WAIT_OBJECT_0);
}

TEST_F(EventTest, WaitsOnAChosenEventTimeOutUntilCleared) {
  NORVEVENT hooked = NewEvent(1);
  NORVEVENT other = NewEvent(1);
  norv_standin::TimeOutWaitsOn(hooked);
  EXPECT_EQ(NorvWaitForSingleEvent(hooked, NORV_INFINITE), NORV_WAIT_TIMEOUT);
  EXPECT_EQ(NorvWaitForSingleEvent(hooked, NORV_INFINITE), NORV_WAIT_TIMEOUT);
  EXPECT_EQ(NorvWaitForSingleEvent(other, NORV_INFINITE), NORV_WAIT_OBJECT_0);
  norv_standin::ClearWaitHooks();
  EXPECT_EQ(NorvWaitForSingleEvent(hooked, NORV_INFINITE), NORV_WAIT_OBJECT_0);
}

TEST_F(EventTest, DestroyedEventLeavesNoHookForItsSuccessor) {
  // A new event often reuses the address of the one just destroyed.
  NORVEVENT doomed = NorvCreateEvent(0, 0, nullptr);
  norv_standin::TimeOutWaitsOn(doomed);
  // This event was not made by NewEvent, so TearDown will not destroy it a second time.
  NorvDestroyEvent(doomed);
  NORVEVENT successor = NewEvent(1);
  EXPECT_EQ(NorvWaitForSingleEvent(successor, NORV_INFINITE), NORV_WAIT_OBJECT_0);
}

TEST_F(EventTest, LiveEventsCountsCreatedAndDestroyed) {
  NewEvent();
  NewEvent();
  EXPECT_EQ(norv_standin::LiveEvents(), live_before_ + 2);
  NorvDestroyEvent(events_.back());
  // Taken out of the list because TearDown destroys whatever is still in it.
  events_.pop_back();
  EXPECT_EQ(norv_standin::LiveEvents(), live_before_ + 1);
}

TEST(EventNull, NullEventIsRefused) {
  EXPECT_EQ(NorvSetEvent(nullptr), 0u);
  EXPECT_EQ(NorvResetEvent(nullptr), 0u);
  EXPECT_EQ(NorvWaitForSingleEvent(nullptr, 0), 0xFFFFFFFFu);
  // Has no result to check; the test passes if the call returns.
  NorvDestroyEvent(nullptr);
}

}  // namespace
