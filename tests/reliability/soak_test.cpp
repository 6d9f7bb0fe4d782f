// The bounded soak: several client threads for a fixed time (VCS_SOAK_SECONDS, 5 s when
// unset) on components of their own and one they share, mixing well-formed and malformed
// requests, subscriptions that come and go, handles dropped without Unsubscribe and
// components released and made again, handles and last components released from inside
// callbacks (on runtime threads and on the worker), while another thread arms random runtime
// faults, refused subscription ends among them (what the runtime keeps of those is ended
// before the end state is taken; nothing else may be left). The seed (VCS_SOAK_SEED, else the clock) is printed, so that a run can be repeated. It prints
// "R requests, A accepted, C completions, L lost, D duplicate, max latency M, live objects at
// end N, seed S" and fails on any lost or duplicate completion or anything left alive.
// Also: the plug-in loaded, initialised, used, exited and unloaded 100 times in one process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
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
#include "tests/support/hang_guard.h"
#include "tests/support/sim_runtime_fixture.h"

namespace reliability {
namespace {

using namespace std::chrono_literals;

constexpr int kClientThreads = 4;
constexpr int kActionsBetweenSettles = 40;
constexpr auto kSettleLimit = 10s;
// How long the client that releases from inside callbacks runs alone after the others.
constexpr auto kAloneAtTheEnd = 1s;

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

// A callback object of both kinds whose next call runs an action once, on whichever thread
// the module calls it: a status completion on the worker, a notification on a runtime thread.
class ReleasingCallback final : public HmiGfx::IConnectionStatusReadReply, public HmiGfx::IConnectionSourceNotification {
 public:
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }  // lives in the soak's round
  CFRESULT QueryInterface(const CFUUID& /*interfaceId*/, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  CFRESULT OnConnectionStatusReadComplete(CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT) override {
    ++completions_;
    Act(true);
    return CF_S_OK;
  }
  CFRESULT OnDataChanged(CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT) override {
    Act(false);
    return CF_S_OK;
  }

  // The action runs inside the next call that finds it armed, told whether that call is a
  // status completion (on the worker) or a notification; it returns false to stay armed.
  void Arm(std::function<bool(bool completion)> action) {
    std::lock_guard lock(mutex_);
    action_ = std::move(action);
  }
  bool Acted() const { return acted_.load(); }
  std::uint32_t Completions() const { return completions_.load(); }
  std::uint32_t References() const { return references_.load(); }

 private:
  void Act(bool completion) {
    std::function<bool(bool)> action;
    {
      std::lock_guard lock(mutex_);
      action = std::exchange(action_, nullptr);
    }
    if (!action) return;
    if (action(completion)) {
      acted_.store(true);
    } else {
      Arm(std::move(action));
    }
  }

  std::atomic<std::uint32_t> references_{1};
  std::atomic<std::uint32_t> completions_{0};
  std::atomic<bool> acted_{false};
  std::mutex mutex_;
  std::function<bool(bool)> action_;  // guarded by mutex_
};

struct CallbackReleases {
  std::uint64_t rounds = 0;
  std::uint64_t fromCallbacks = 0;  // releases that a callback made (the others fell to faults)
};

// One client thread that lets go of handles and last components from inside its callbacks:
// on runtime threads (notifications) and on the worker (status completions), while the other
// threads and the runtime's faults go on. Every release must return, every accepted request
// still complete once, and the module let go of each callback.
void RunReleasingClient(client::PluginModule& plugin, std::uint64_t seed, std::chrono::steady_clock::time_point end,
                        CallbackReleases& counts, std::vector<std::string>& problems) {
  std::mt19937_64 random(seed);
  const client::Variant items = client::NameItems({L"PLANT1::PLC1", L"PLANT2::Scanner"});
  while (std::chrono::steady_clock::now() < end) {
    ++counts.rounds;
    const int shape = static_cast<int>(random() % 4);
    sim_test::HangGuard guard(std::chrono::seconds(20), "a release made inside a client callback");
    ReleasingCallback callback;
    std::atomic<HmiGfx::IConnectionSource*> source{plugin.CreateSource()};
    std::atomic<HmiGfx::IConnectionSourceSubscription*> handle{nullptr};
    if (source.load() == nullptr) continue;
    const bool onWorker = shape >= 2;
    const bool lastComponent = shape % 2 == 1;
    callback.Arm([&](bool completion) {
      if (completion != onWorker) return false;
      HmiGfx::IConnectionSourceSubscription* held = handle.exchange(nullptr);
      if (!onWorker && held == nullptr) return false;  // not handed out yet
      if (held != nullptr) held->Release();
      if (lastComponent) {
        if (HmiGfx::IConnectionSource* last = source.exchange(nullptr)) last->Release();
      }
      return true;
    });
    HmiGfx::IConnectionSourceSubscription* made = nullptr;
    source.load()->Subscribe(items.Get(), &callback, &made);
    handle.store(made);
    std::uint32_t accepted = 0;
    if (onWorker) {
      // A caller holds its own reference for as long as its call runs: the completion of an
      // earlier request may let go of the thread's one while the next call is still inside
      // the component. Only status completions act here, so the component is still alive.
      HmiGfx::IConnectionSource* caller = source.load();
      caller->AddRef();
      for (int i = 0; i < 3 && source.load() != nullptr; ++i) {
        if (caller->GetConnectionStatus(items.Get(), &callback) == 0) ++accepted;
      }
      caller->Release();
    }
    sim_test::WaitUntil([&] { return callback.Acted(); }, std::chrono::milliseconds(200));
    if (callback.Acted()) ++counts.fromCallbacks;
    callback.Arm(nullptr);
    if (HmiGfx::IConnectionSourceSubscription* left = handle.exchange(nullptr)) left->Release();
    if (HmiGfx::IConnectionSource* left = source.exchange(nullptr)) left->Release();
    if (!sim_test::WaitUntil([&] { return callback.Completions() >= accepted && callback.References() == 1; },
                             kSettleLimit)) {
      problems.push_back("after a release from a callback: " + std::to_string(callback.Completions()) + " of " +
                         std::to_string(accepted) + " completions, " + std::to_string(callback.References() - 1) +
                         " references kept by the module");
    }
    sim::SimRuntime::Instance().WaitIdle(kSettleLimit);
  }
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
  CallbackReleases releases;
  std::int64_t keptByRefusedEnds = 0;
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
    std::vector<std::string> releaseProblems;
    clients.emplace_back(RunReleasingClient, std::ref(plugin), seed + 1 + kClientThreads, end, std::ref(releases),
                         std::ref(releaseProblems));
    // Runtime faults come and go on a thread of their own.
    std::mt19937_64 random(seed);
    while (std::chrono::steady_clock::now() < end) {
      const std::vector<std::uint8_t> bytes = Bytes(random, 64);
      FuzzedDataProvider data(bytes.data(), bytes.size());
      if (data.ConsumeIntegralInRange(0, 4) == 0) {
        Sim().ClearFaults();
      } else {
        fuzz_support::InjectRandomFault(data, held);  // refused subscription ends included
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(data.ConsumeIntegralInRange(5, 40)));
    }
    for (std::thread& thread : clients) thread.join();
    Sim().ClearFaults();
    EXPECT_EQ(shared->Release(), 0u);
    // Alone now, each of its components is the last one: the broker ends from inside callbacks.
    RunReleasingClient(plugin, seed + 2 + kClientThreads, std::chrono::steady_clock::now() + kAloneAtTheEnd,
                       releases, releaseProblems);
    problems.insert(problems.end(), releaseProblems.begin(), releaseProblems.end());
    for (int i = 0; i < kClientThreads; ++i) {
      total += totals[i];
      problems.insert(problems.end(), found[i].begin(), found[i].end());
    }
    Sim().ReleaseUnanswered();
    // Subscriptions whose end the runtime refused are its own to keep: ended here, while the
    // module that gave them up is still loaded; any other the runtime holds is a leak.
    Sim().WaitIdle(kSettleLimit);
    keptByRefusedEnds = Sim().KeptAfterRefusedEnd();
    fuzz_support::EndRefusedSubscriptions(kSettleLimit);
    EXPECT_EQ(plugin.Exit(), 0u);
  }
  const std::int64_t alive = fuzz_support::CheckEndState(before, kSettleLimit, problems);
  std::printf("subscriptions the runtime kept after refusing their end: %lld\n",
              static_cast<long long>(keptByRefusedEnds));
  std::printf("releases from inside callbacks: %llu rounds, %llu made by the callback\n",
              static_cast<unsigned long long>(releases.rounds), static_cast<unsigned long long>(releases.fromCallbacks));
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
// round may be left for the next. Each round also opens a subscription and gives it up in
// one of three ways: Unsubscribe and release, the handle dropped, or the component released
// first and the handle dropped after it.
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
    client::RecordingClient* subscriber = client::RecordingClient::Create();
    HmiGfx::IConnectionSourceSubscription* handle = nullptr;
    {
      const client::Variant items = client::NameItems({L"PLANT1::PLC1", L"PLANT2::Scanner"});
      ASSERT_EQ(source->GetConnectionStatus(items.Get(), client->Status()), 0u);
      ASSERT_EQ(source->Subscribe(items.Get(), subscriber->Notification(), &handle), 0u);
    }
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(client->WaitForCalls(1));
    EXPECT_EQ(client->Calls().at(0).Result(), 0u);
    ASSERT_TRUE(subscriber->WaitForCalls(1)) << "the subscription's first values";
    EXPECT_EQ(Sim().Counts().activeSubscriptions, 1);
    switch (round % 3) {
      case 0:
        EXPECT_EQ(handle->Unsubscribe(), 0u);
        handle->Release();
        EXPECT_EQ(source->Release(), 0u);
        break;
      case 1:
        handle->Release();
        EXPECT_EQ(source->Release(), 0u);
        break;
      default:
        EXPECT_EQ(source->Release(), 0u);
        handle->Release();
        break;
    }
    EXPECT_TRUE(client->WaitForReferences(1));
    EXPECT_TRUE(subscriber->WaitForReferences(1)) << "the module let go of the subscription's callback";
    EXPECT_EQ(client->Release(), 0u);
    EXPECT_EQ(subscriber->Release(), 0u);
    EXPECT_TRUE(Sim().WaitIdle());
    EXPECT_EQ(Sim().Counts().activeSubscriptions, 0) << "the subscription was ended at the runtime";
    EXPECT_EQ(plugin.Exit(), 0u);  // it waits for the broker's end on the module's thread
    EXPECT_EQ(cf_core_standin::LiveThreadObjects(), 0u);
  }
  std::vector<std::string> problems;
  EXPECT_EQ(fuzz_support::CheckEndState(before, kSettleLimit, problems), 0);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace reliability
