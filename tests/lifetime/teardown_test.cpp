// The end of the last component: its release returns at once, the broker's end runs on a
// thread of the module's own, the requests queued for the broker still end with their one
// completion, and meanwhile the worker's callbacks and other threads may make and use
// components (with a new broker).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "module/connection_source_module.h"
#include "module/module_exit.h"
#include "module/process_objects.h"
#include "tests/e2e/status_probe.h"
#include "tests/lifetime/component_fixture.h"
#include "module/background_work.h"
#include "tests/support/hang_guard.h"
#include "tests/support/process_threads.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using namespace std::chrono_literals;

constexpr std::size_t kQueued = 200;


using client::StatusProbe;
using sim_test::HangGuard;
using sim_test::Signal;

class TeardownTest : public ComponentFixture {
 protected:
  static CFRESULT AskStatus(IConnectionSource& source, IConnectionStatusReadReply* callback) {
    const client::Variant items = Connections({kPlant1Plc1});
    return source.GetConnectionStatus(items.Get(), callback);
  }

  // A component outside the fixture's bookkeeping, for any thread; the caller releases it.
  static IConnectionSource* MakeSource() {
    void* out = nullptr;
    EXPECT_EQ(TheModule().CreateInstance(CLSID_ConnectionSource, 0, IID_IConnectionSource, nullptr, &out), 0u);
    return static_cast<IConnectionSource*>(out);
  }
};

TEST_F(TeardownTest, RequestsQueuedWhenTheLastComponentGoesAllComplete) {
  IConnectionSource* source = MakeSource();
  // The first request's callback holds the worker, so that the others queue behind it.
  Signal workerHeld;
  Signal letGo;
  StatusProbe first;
  first.action_ = [&](std::uint32_t) {
    workerHeld.Set();
    EXPECT_TRUE(letGo.Wait());
  };
  ASSERT_EQ(AskStatus(*source, &first), 0u);
  for (std::size_t i = 1; i < kQueued; ++i) ASSERT_EQ(AskStatus(*source, client_->Status()), 0u);
  ASSERT_TRUE(workerHeld.Wait());

  {
    HangGuard guard(10s, "the last release while requests are queued");
    EXPECT_EQ(source->Release(), 0u);
  }
  // Meanwhile another component works, with a broker of its own.
  StatusProbe other;
  IConnectionSource* second = MakeSource();
  ASSERT_EQ(AskStatus(*second, &other), 0u);
  EXPECT_TRUE(sim_test::WaitUntil([&] { return other.Calls() == 1; })) << "the other component's request did not complete";
  EXPECT_EQ(second->Release(), 0u);

  letGo.Set();
  ASSERT_TRUE(WaitForBackgroundWork(10s));
  const std::vector<client::Completion> calls = client_->Calls();
  EXPECT_EQ(calls.size(), kQueued - 1) << "every accepted request completed before the broker's end finished";
  for (const client::Completion& call : calls) EXPECT_EQ(call.Result(), 0u);
  EXPECT_EQ(first.References(), 1u);
  EXPECT_EQ(other.References(), 1u);
}

// The worker's callback makes a component, uses it and lets it go again, while the end of the
// broker whose last component went meanwhile waits for that very worker.
TEST_F(TeardownTest, WorkerCallbackMayMakeComponentsWhileTheLastOneIsReleased) {
  IConnectionSource* source = MakeSource();
  Signal inside;
  Signal released;
  std::atomic<bool> madeAndUsed{false};
  StatusProbe nested;
  StatusProbe probe;
  probe.action_ = [&](std::uint32_t call) {
    if (call != 1) return;
    inside.Set();
    EXPECT_TRUE(released.Wait());
    IConnectionSource* made = MakeSource();
    if (made == nullptr) return;
    EXPECT_EQ(AskStatus(*made, &nested), 0u);
    EXPECT_EQ(made->Release(), 0u);  // on this worker: hands the new broker's end over too
    madeAndUsed.store(true);
  };
  ASSERT_EQ(AskStatus(*source, &probe), 0u);
  ASSERT_EQ(AskStatus(*source, &probe), 0u);
  ASSERT_TRUE(inside.Wait());

  {
    HangGuard guard(10s, "the last release while the worker is inside a callback");
    EXPECT_EQ(source->Release(), 0u);
    released.Set();
    ASSERT_TRUE(WaitForBackgroundWork(10s));
  }
  EXPECT_TRUE(madeAndUsed.load());
  EXPECT_EQ(probe.Calls(), 2u);
  EXPECT_EQ(nested.Calls(), 1u) << "the nested component's request ran before its broker ended";
  EXPECT_EQ(probe.References(), 1u);
  EXPECT_EQ(nested.References(), 1u);
}

// The client lets its last component go from inside that component's own completion, on the
// worker; the requests behind it still complete, and the module's exit waits for the worker.
TEST_F(TeardownTest, LastComponentReleasedFromItsOwnCallbackOnTheWorker) {
  IConnectionSource* source = MakeSource();  // the reference the callback lets go
  ASSERT_NE(source, nullptr);
  source->AddRef();  // the test's own while it posts
  StatusProbe probe;
  Signal posted;
  probe.action_ = [&](std::uint32_t call) {
    if (call != 1) return;
    EXPECT_TRUE(posted.Wait());
    EXPECT_EQ(source->Release(), 0u);
  };
  for (int i = 0; i < 5; ++i) ASSERT_EQ(AskStatus(*source, &probe), 0u);
  EXPECT_EQ(source->Release(), 1u);
  posted.Set();

  EXPECT_TRUE(sim_test::WaitUntil([&] { return probe.Calls() == 5; })) << "requests queued behind the release were dropped";
  EXPECT_EQ(QuiesceModule(), 0u);
  EXPECT_EQ(sim_test::ThreadsNamed("ConnectionTread"), 0u) << "the worker was still running after the module's exit";
  EXPECT_EQ(probe.Calls(), 5u);
  EXPECT_EQ(probe.References(), 1u);
}

}  // namespace
}  // namespace HmiGfx::Testing
