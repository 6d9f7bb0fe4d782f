// The end of the last component: the requests queued for its broker still end with their
// one completion, the release waits for the worker without holding the broker lock (so the
// worker's callbacks and other threads may make and use components meanwhile), and a release
// from inside a callback on the worker itself hands the end to a thread that can wait for it.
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
#include "tests/support/process_threads.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using namespace std::chrono_literals;

constexpr std::size_t kQueued = 200;


using client::StatusProbe;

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
  // The first request holds the worker, so that the others queue behind it.
  Inject(sim::Operation::ReadStatus, sim_test::Late(150ms));
  for (std::size_t i = 0; i < kQueued; ++i) ASSERT_EQ(AskStatus(*source, client_->Status()), 0u);

  std::future<void> release = std::async(std::launch::async, [&] { EXPECT_EQ(source->Release(), 0u); });
  // Meanwhile another thread makes and uses a component of its own, with a broker of its own.
  std::this_thread::sleep_for(20ms);
  StatusProbe other;
  IConnectionSource* second = MakeSource();
  ASSERT_EQ(AskStatus(*second, &other), 0u);
  for (auto deadline = std::chrono::steady_clock::now() + 5s; other.Calls() == 0;) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the other component's request did not complete";
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(release.wait_for(0s), std::future_status::timeout) << "the release was still waiting for its worker";
  ASSERT_EQ(release.wait_for(5s), std::future_status::ready);
  release.get();

  const std::vector<client::Completion> calls = client_->Calls();
  EXPECT_EQ(calls.size(), kQueued) << "every accepted request completed before the release returned";
  for (const client::Completion& call : calls) EXPECT_EQ(call.Result(), 0u);
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(other.References(), 1u);
}

// The worker's callback makes a component, uses it and lets it go again, while another
// thread's release of the last component waits for that very worker.
TEST_F(TeardownTest, WorkerCallbackMayMakeComponentsWhileTheLastOneIsReleased) {
  IConnectionSource* source = MakeSource();
  std::atomic<bool> inside{false};
  std::atomic<bool> releasing{false};
  std::atomic<bool> madeAndUsed{false};
  StatusProbe nested;
  StatusProbe probe;
  probe.action_ = [&](std::uint32_t call) {
    if (call != 1) return;
    inside.store(true);
    while (!releasing.load()) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);  // the release has taken and left the broker lock by now
    IConnectionSource* made = MakeSource();
    if (made == nullptr) return;
    EXPECT_EQ(AskStatus(*made, &nested), 0u);
    EXPECT_EQ(made->Release(), 0u);  // on this worker: waits for the new component's own worker
    madeAndUsed.store(nested.Calls() == 1);
  };
  ASSERT_EQ(AskStatus(*source, &probe), 0u);
  ASSERT_EQ(AskStatus(*source, &probe), 0u);
  while (!inside.load()) std::this_thread::sleep_for(1ms);

  std::future<void> release = std::async(std::launch::async, [&] { EXPECT_EQ(source->Release(), 0u); });
  releasing.store(true);
  ASSERT_EQ(release.wait_for(5s), std::future_status::ready) << "the release deadlocked with the worker";
  release.get();
  EXPECT_TRUE(madeAndUsed.load());
  EXPECT_EQ(probe.Calls(), 2u);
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
  probe.action_ = [&](std::uint32_t call) {
    if (call == 1) {
      EXPECT_EQ(source->Release(), 0u);
    }
  };
  // The first answer comes late, so that the callback's release is the last one.
  Inject(sim::Operation::ReadStatus, sim_test::Late(60ms));
  for (int i = 0; i < 5; ++i) ASSERT_EQ(AskStatus(*source, &probe), 0u);
  EXPECT_EQ(source->Release(), 1u);

  for (auto deadline = std::chrono::steady_clock::now() + 5s; probe.Calls() < 5;) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "requests queued behind the release were dropped";
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(QuiesceModule(), 0u);
  EXPECT_EQ(sim_test::ThreadsNamed("ConnectionTread"), 0u) << "the worker was still running after the module's exit";
  EXPECT_EQ(probe.Calls(), 5u);
  EXPECT_EQ(probe.References(), 1u);
}

}  // namespace
}  // namespace HmiGfx::Testing
