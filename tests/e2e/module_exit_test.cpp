// The plug-in's whole life, over and over: loaded, used with subscriptions that the client
// leaves running, CfExitModule, unloaded, while the runtime keeps changing statuses. Once
// CfExitModule has returned nothing of the module may run any more: the runtime holds none
// of its sinks and no worker of it is left, so unloading is safe.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/framework_core/framework_core_control.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/plugin_module.h"
#include "tests/e2e/recording_client.h"
#include "tests/e2e/status_probe.h"
#include "tests/support/hang_guard.h"
#include "tests/support/process_threads.h"
#include "tests/support/sim_runtime_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;
using namespace std::chrono_literals;


class ModuleExitTest : public sim_test::SimRuntimeFixture {
 protected:
  // Loads the plug-in as the framework does, initialises it and makes a component.
  static void Start(PluginModule& module, HmiGfx::IConnectionSource** source) {
    ASSERT_TRUE(module.Loaded()) << module.Error();
    ASSERT_EQ(module.Init(), 0u);
    *source = module.CreateSource();
    ASSERT_NE(*source, nullptr);
  }
};

// The worker may still be finishing the command whose callback let the last component go
// when the host calls CfExitModule; the exit waits for it, so the unload right after is safe.
TEST_F(ModuleExitTest, ExitWaitsForAWorkerThatReleasedItsOwnBroker) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    PluginModule module(VCS_PLUGIN_PATH);
    HmiGfx::IConnectionSource* source = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(module, &source));
    // The client lets its last component go from inside its first call, on the module's worker.
    StatusProbe client;
    std::atomic<std::uint32_t> released{99};
    sim_test::Signal posted;
    client.action_ = [&released, &posted, source](std::uint32_t call) {
      if (call != 1) return;
      EXPECT_TRUE(posted.Wait());  // so that this release is the last one
      released = source->Release();
    };
    source->AddRef();  // the test's own while it posts
    const Variant items = RefItems({sim_test::IdOf(kPlant1Plc1).parts()});
    for (int i = 0; i < 3; ++i) ASSERT_EQ(source->GetConnectionStatus(items.Get(), &client), 0u);
    EXPECT_EQ(source->Release(), 1u);
    posted.Set();
    ASSERT_TRUE(sim_test::WaitUntil([&] { return released.load() != 99; }));
    EXPECT_EQ(module.Exit(), 0u);
    EXPECT_EQ(released.load(), 0u) << "the callback held the last reference";
    EXPECT_EQ(client.Calls(), 3u) << "the requests behind it were completed before the exit returned";
    EXPECT_EQ(sim_test::ThreadsNamed("ConnectionTread"), 0u) << "the worker outlived the module's exit";
    EXPECT_EQ(cf_core_standin::LiveThreadObjects(), 0u);
    EXPECT_EQ(client.References(), 1u);
    EXPECT_TRUE(Sim().WaitIdle());
  }
}

TEST_F(ModuleExitTest, LoadUseExitUnloadRunsClean) {
  RecordingClient* client = RecordingClient::Create();
  std::atomic<bool> stop{false};
  std::atomic<std::uint32_t> rounds{0};
  std::thread flapper([&] {
    for (std::uint32_t round = 0; !stop.load(); ++round) {
      Sim().SetStatus(kPlant1Plc1, round % 2 ? sim::kStatusConnected : sim::kStatusDisturbed);
      rounds.store(round + 1);
      std::this_thread::sleep_for(300us);
    }
  });
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    PluginModule module(VCS_PLUGIN_PATH);
    HmiGfx::IConnectionSource* source = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(module, &source));
    const Variant items = RefItems({sim_test::IdOf(kPlant1Plc1).parts(), sim_test::IdOf(kPlant2Gateway).parts()});
    std::vector<HmiGfx::IConnectionSourceSubscription*> handles(3, nullptr);
    for (HmiGfx::IConnectionSourceSubscription*& handle : handles) {
      ASSERT_EQ(source->Subscribe(items.Get(), client->Notification(), &handle), 0u);
    }
    ASSERT_EQ(source->GetConnectionStatus(items.Get(), client->Status()), 0u);
    ASSERT_TRUE(client->WaitForCalls(4));
    EXPECT_EQ(source->Release(), 0u);

    // The handles are still held: the subscriptions run on until the module's exit.
    EXPECT_EQ(module.Exit(), 0u);
    // The runtime's own books follow its last release of each sink a moment later.
    EXPECT_TRUE(Sim().WaitIdle());
    const sim::Tracking counts = Sim().Counts();
    EXPECT_EQ(counts.activeSubscriptions, 0) << "a subscription outlived the module's exit";
    EXPECT_EQ(counts.heldSinks, 0) << "the runtime could still call the module";
    EXPECT_EQ(counts.heldReplies, 0);
    EXPECT_EQ(sim_test::ThreadsNamed("ConnectionTread"), 0u);
    EXPECT_EQ(cf_core_standin::LiveThreadObjects(), 0u);
    EXPECT_EQ(client->References(), 1u) << "the module still holds the client after its exit";
    const std::size_t calls = client->Calls().size();
    const std::uint32_t changes = rounds.load();
    ASSERT_TRUE(sim_test::WaitUntil([&] { return rounds.load() >= changes + 10; }));
    ASSERT_TRUE(Sim().WaitIdle());
    EXPECT_EQ(client->Calls().size(), calls) << "the client was called after the module's exit";
    for (HmiGfx::IConnectionSourceSubscription* handle : handles) EXPECT_EQ(handle->Release(), 0u);
    client->Clear();
  }  // unloaded here, with the runtime still delivering status changes
  const std::uint32_t changes = rounds.load();
  EXPECT_TRUE(sim_test::WaitUntil([&] { return rounds.load() >= changes + 10; }));
  stop.store(true);
  flapper.join();
  EXPECT_EQ(client->Release(), 0u);
}

}  // namespace
}  // namespace client
