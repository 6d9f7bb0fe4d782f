// The plug-in's whole life, over and over: loaded, used with subscriptions that the client
// leaves running, CfExitModule, unloaded, while the runtime keeps changing statuses. Once
// CfExitModule has returned nothing of the module may run any more: the runtime holds none
// of its sinks and no worker of it is left, so unloading is safe.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/framework_core/framework_core_control.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/plugin_module.h"
#include "tests/e2e/recording_client.h"
#include "tests/support/sim_runtime_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;
using namespace std::chrono_literals;

std::size_t ThreadsNamed(const std::string& name) {
  std::size_t count = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  while (const dirent* task = readdir(tasks)) {
    std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
    std::string text;
    if (std::getline(comm, text) && text == name) ++count;
  }
  closedir(tasks);
  return count;
}

using ModuleExitTest = sim_test::SimRuntimeFixture;

TEST_F(ModuleExitTest, LoadUseExitUnloadRunsClean) {
  RecordingClient* client = RecordingClient::Create();
  std::atomic<bool> stop{false};
  std::thread flapper([&] {
    for (std::uint32_t round = 0; !stop.load(); ++round) {
      Sim().SetStatus(kPlant1Plc1, round % 2 ? sim::kStatusConnected : sim::kStatusDisturbed);
      std::this_thread::sleep_for(300us);
    }
  });
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    PluginModule module(VCS_PLUGIN_PATH);
    ASSERT_TRUE(module.Loaded()) << module.Error();
    ASSERT_EQ(module.Init(), 0u);
    HmiGfx::IConnectionSource* source = module.CreateSource();
    ASSERT_NE(source, nullptr);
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
    EXPECT_EQ(ThreadsNamed("ConnectionTread"), 0u);
    EXPECT_EQ(cf_core_standin::LiveThreadObjects(), 0u);
    EXPECT_EQ(client->References(), 1u) << "the module still holds the client after its exit";
    const std::size_t calls = client->Calls().size();
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(client->Calls().size(), calls) << "the client was called after the module's exit";
    for (HmiGfx::IConnectionSourceSubscription* handle : handles) EXPECT_EQ(handle->Release(), 0u);
    client->Clear();
  }  // unloaded here, with the runtime still delivering status changes
  std::this_thread::sleep_for(5ms);
  stop.store(true);
  flapper.join();
  EXPECT_EQ(client->Release(), 0u);
}

}  // namespace
}  // namespace client
