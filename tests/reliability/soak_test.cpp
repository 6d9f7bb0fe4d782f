// The bounded soak: several client threads for a fixed time (VCS_SOAK_SECONDS, 5 s when
// unset) on components of their own and one they share, mixing well-formed and malformed
// requests, subscriptions that come and go, handles dropped without Unsubscribe and
// components released and made again, while another thread arms random runtime faults. The
// seed (VCS_SOAK_SEED, else the clock) is printed, so that a run can be repeated. It prints
// "R requests, A accepted, C completions, L lost, D duplicate, max latency M, live objects at
// end N, seed S" and fails on any lost or duplicate completion or anything left alive.
// Also: the plug-in loaded, initialised, used, exited and unloaded 100 times in one process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/support/client_driver.h"
#include "fuzz/support/end_state.h"
#include "fuzz/support/fault_maker.h"
#include "fuzz/support/held_back.h"
#include "platform/framework_core/framework_core_control.h"
#include "platform/os/environment.h"
#include "platform/trace/trace_control.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/plugin_module.h"
#include "tests/e2e/recording_client.h"
#include "tests/support/sim_runtime_fixture.h"

namespace reliability {
namespace {

using namespace std::chrono_literals;

constexpr int kClientThreads = 4;
constexpr int kActionsBetweenSettles = 40;
constexpr auto kSettleLimit = 10s;

std::uint64_t NumberFromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

// Random bytes for a FuzzedDataProvider: the soak draws its clients from the fuzz support.
std::vector<std::uint8_t> Bytes(std::mt19937_64& random, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

class ReliabilityTest : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override {
    vcs_os::SetEnvironment("VCS_WAIT_LIMIT_MS", "50");
    SimRuntimeFixture::SetUp();
    trace_standin::SetStderrOutput(false);
    trace_standin::SetSettings(5u | (1u << trace_standin::FlagIndex("CALLCHECKS")));
  }
  void TearDown() override {
    SimRuntimeFixture::TearDown();
    trace_standin::SetStderrOutput(true);
    vcs_os::UnsetEnvironment("VCS_WAIT_LIMIT_MS");
  }
};

// One client thread: a component of its own (released and made again now and then) and the
// shared one; every few actions its requests are settled and checked.
void RunClient(client::PluginModule& plugin, HmiGfx::IConnectionSource& shared, std::uint64_t seed,
               std::chrono::steady_clock::time_point end, const fuzz_support::HeldBack& held,
               fuzz_support::LedgerTotals& totals, std::vector<std::string>& problems) {
  std::mt19937_64 random(seed);
  fuzz_support::RequestLedger ledger;
  HmiGfx::IConnectionSource* own = plugin.CreateSource();
  while (std::chrono::steady_clock::now() < end) {
    const std::vector<std::uint8_t> bytes = Bytes(random, 4096);
    FuzzedDataProvider data(bytes.data(), bytes.size());
    bool inFlight = false;
    {
      fuzz_support::ClientDriver driver(data, ledger, {.dropHandles = !held.dropHandles});
      for (int i = 0; i < kActionsBetweenSettles && data.remaining_bytes() > 64; ++i) {
        fuzz_support::ValueMaker values(data);
        HmiGfx::IConnectionSource& source = (own == nullptr || data.ConsumeBool()) ? shared : *own;
        driver.Act(source, values);
      }
      // Subscriptions end, or their handles are dropped without Unsubscribe.
      if (data.ConsumeBool()) {
        driver.EndSubscriptions();
      } else {
        driver.DropSubscriptions();
      }
      // A component released with its requests still in flight.
      inFlight = !held.releaseInFlight && own != nullptr && data.ConsumeBool();
      if (inFlight) {
        own->Release();
        own = plugin.CreateSource();
      }
    }
    ledger.Settle(kSettleLimit, problems);
    if (!inFlight && own != nullptr && data.ConsumeIntegralInRange(0, 3) == 0) {
      own->Release();
      own = plugin.CreateSource();
    }
  }
  ledger.Settle(kSettleLimit, problems);
  if (own != nullptr) own->Release();
  totals = ledger.Totals();
}

TEST_F(ReliabilityTest, BoundedSoak) {
  const auto seconds = NumberFromEnvironment("VCS_SOAK_SECONDS", 5);
  const std::uint64_t seed = NumberFromEnvironment(
      "VCS_SOAK_SEED", static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  std::printf("soak: %llu s, %d client threads, seed %llu\n", static_cast<unsigned long long>(seconds),
              kClientThreads, static_cast<unsigned long long>(seed));
  const fuzz_support::HeldBack held = fuzz_support::CurrentlyHeldBack();
  const client::FrameworkValues before = client::FrameworkValues::Now();
  std::vector<std::string> problems;
  fuzz_support::LedgerTotals total;
  {
    client::PluginModule plugin(VCS_PLUGIN_PATH);
    ASSERT_TRUE(plugin.Loaded()) << plugin.Error();
    ASSERT_EQ(plugin.Init(), 0u);
    HmiGfx::IConnectionSource* shared = plugin.CreateSource();
    ASSERT_NE(shared, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<fuzz_support::LedgerTotals> totals(kClientThreads);
    std::vector<std::vector<std::string>> found(kClientThreads);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClientThreads; ++i) {
      clients.emplace_back(RunClient, std::ref(plugin), std::ref(*shared), seed + 1 + static_cast<std::uint64_t>(i),
                           end, held, std::ref(totals[i]), std::ref(found[i]));
    }
    // Runtime faults come and go on a thread of their own.
    std::mt19937_64 random(seed);
    while (std::chrono::steady_clock::now() < end) {
      const std::vector<std::uint8_t> bytes = Bytes(random, 64);
      FuzzedDataProvider data(bytes.data(), bytes.size());
      if (data.ConsumeIntegralInRange(0, 4) == 0) {
        Sim().ClearFaults();
      } else {
        fuzz_support::InjectRandomFault(data, held);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(data.ConsumeIntegralInRange(5, 40)));
    }
    for (std::thread& thread : clients) thread.join();
    Sim().ClearFaults();
    EXPECT_EQ(shared->Release(), 0u);
    for (int i = 0; i < kClientThreads; ++i) {
      total += totals[i];
      problems.insert(problems.end(), found[i].begin(), found[i].end());
    }
    Sim().ReleaseUnanswered();
    EXPECT_EQ(plugin.Exit(), 0u);
  }
  const std::int64_t alive = fuzz_support::CheckEndState(before, kSettleLimit, problems);
  std::printf("%llu requests, %llu accepted, %llu completions, %llu lost, %llu duplicate, max latency %lld ms, "
              "live objects at end %lld, seed %llu\n",
              static_cast<unsigned long long>(total.requests), static_cast<unsigned long long>(total.accepted),
              static_cast<unsigned long long>(total.completions), static_cast<unsigned long long>(total.lost),
              static_cast<unsigned long long>(total.duplicate),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(total.maxLatency).count()),
              static_cast<long long>(alive), static_cast<unsigned long long>(seed));
  EXPECT_EQ(total.lost, 0u);
  EXPECT_EQ(total.duplicate, 0u);
  EXPECT_EQ(alive, 0);
  for (std::size_t i = 0; i < problems.size() && i < 20; ++i) ADD_FAILURE() << problems[i];
  EXPECT_GT(total.accepted, 0u);
}

// Load, initialise, use, exit and unload, again and again, in one process: nothing of one
// round may be left for the next.
TEST_F(ReliabilityTest, LoadInitUseExitUnloadAHundredTimes) {
  const client::FrameworkValues before = client::FrameworkValues::Now();
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    client::PluginModule plugin(VCS_PLUGIN_PATH);
    ASSERT_TRUE(plugin.Loaded()) << plugin.Error();
    ASSERT_EQ(plugin.Init(), 0u);
    HmiGfx::IConnectionSource* source = plugin.CreateSource();
    ASSERT_NE(source, nullptr);
    client::RecordingClient* client = client::RecordingClient::Create();
    {
      const client::Variant items = client::NameItems({L"PLANT1::PLC1", L"PLANT2::Scanner"});
      ASSERT_EQ(source->GetConnectionStatus(items.Get(), client->Status()), 0u);
    }
    ASSERT_TRUE(client->WaitForCalls(1));
    EXPECT_EQ(client->Calls().at(0).Result(), 0u);
    EXPECT_EQ(source->Release(), 0u);
    EXPECT_TRUE(client->WaitForReferences(1));
    EXPECT_EQ(client->Release(), 0u);
    EXPECT_TRUE(Sim().WaitIdle());
    EXPECT_EQ(plugin.Exit(), 0u);  // it waits for the broker's end on the module's thread
    EXPECT_EQ(cf_core_standin::LiveThreadObjects(), 0u);
  }
  std::vector<std::string> problems;
  EXPECT_EQ(fuzz_support::CheckEndState(before, kSettleLimit, problems), 0);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace reliability
