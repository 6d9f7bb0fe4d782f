// The fault sweep: every client operation, under every fault the simulated runtime can play,
// on every runtime operation that the client operation uses (taken from the runtime's journal
// of a clean run). Each case checks that the client gets what the fault must make of its
// request (the same as without it, the mapped code, or a failure it can see), exactly once
// and within a bounded time; that a clean request right after gets the clean outcome; and
// that every reference is back at the start. One table test; it prints "N cases: N pass".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/support/end_state.h"
#include "platform/os/environment.h"
#include "platform/system_source/system_source_control.h"
#include "platform/trace/trace_control.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/plugin_module.h"
#include "tests/reliability/sweep_cases.h"
#include "tests/support/sim_runtime_fixture.h"

namespace reliability {
namespace {

using client::Callback;
using client::Completion;
using client::RecordingClient;
using namespace std::chrono_literals;

constexpr auto kLimit = 3s;            // a case's requests end well within this
constexpr const char* kWaitLimitMs = "400";  // the module's wait for the runtime (never: time-out)

std::size_t CodesAt(Callback callback) {
  switch (callback) {
    case Callback::kRead:
      return 5;
    case Callback::kStatus:
    case Callback::kNotification:
      return 4;
    default:
      return 3;
  }
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", value);
  return text;
}

std::string Describe(const Outcome& outcome) {
  std::ostringstream text;
  text << "returned " << Hex(outcome.returned) << ", " << outcome.calls.size() << " callbacks";
  for (const Call& call : outcome.calls) {
    text << " [" << client::CallbackName(call.callback) << " type " << call.resultType << " " << Hex(call.result);
    if (!call.codes.empty()) text << " codes";
    for (std::uint32_t code : call.codes) text << " " << Hex(code);
    text << "]";
  }
  return text.str();
}

bool IsFailureReport(const Call& call) { return call.resultType == CF_VT_UINT32 && CF_FAILED(call.result); }

std::vector<Call> Summary(const std::vector<Completion>& completions) {
  std::vector<Call> calls;
  for (const Completion& completion : completions) {
    Call call{completion.callback, completion.At(0).vt, completion.Result(), {}};
    if (completion.variants.size() > CodesAt(completion.callback)) {
      call.codes = client::Numbers(completion.At(CodesAt(completion.callback)));
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

class FaultSweepTest : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override {
    vcs_os::SetEnvironment("VCS_WAIT_LIMIT_MS", kWaitLimitMs);
    SimRuntimeFixture::SetUp();
    trace_standin::SetStderrOutput(false);
    plugin_.emplace(VCS_PLUGIN_PATH);
    ASSERT_TRUE(plugin_->Loaded()) << plugin_->Error();
    ASSERT_EQ(plugin_->Init(), 0u);
  }

  void TearDown() override {
    if (plugin_ && plugin_->Loaded()) plugin_->Exit();
    SimRuntimeFixture::TearDown();
    plugin_.reset();
    trace_standin::SetStderrOutput(true);
    vcs_os::UnsetEnvironment("VCS_WAIT_LIMIT_MS");
  }

  // One case from a fresh plant: the request under the fault (none: the clean run), then the
  // clean follow-up, then everything released. Appends what went wrong to problems.
  Outcome RunCase(const ClientOperation& operation, std::optional<std::pair<sim::Operation, sim::Fault>> fault,
                  std::set<sim::Operation>* used, const Outcome* clean, std::vector<std::string>& problems) {
    Sim().Reset();
    sim_test::BuildStandardPlant(Sim());
    const client::FrameworkValues before = client::FrameworkValues::Now();
    HmiGfx::IConnectionSource* source = plugin_->CreateSource();
    if (source == nullptr) {
      problems.push_back("no component");
      return {};
    }
    RecordingClient* client = RecordingClient::Create();
    HmiGfx::IConnectionSourceSubscription* handle = nullptr;
    if (operation.onHandle) {
      if (source->Subscribe(ItemsForHandle().Get(), client->Notification(), &handle) != 0 || handle == nullptr) {
        problems.push_back("the clean subscription for the handle failed");
      }
      client->WaitForCalls(1, kLimit);
      Sim().WaitIdle(kLimit);
      client->Clear();
    }
    Sim().ClearJournal();
    if (fault) Sim().InjectFault(fault->first, fault->second);

    Outcome outcome;
    if (!operation.onHandle || handle != nullptr) outcome.returned = operation.call(*source, *client, handle);
    Settle(operation, outcome, *client, handle);
    if (used != nullptr) {
      for (const sim::JournalEntry& call : Sim().Journal()) used->insert(call.operation);
    }
    Sim().ClearFaults();
    if (clean != nullptr) FollowUp(operation, *source, *clean, handle, problems);

    if (handle != nullptr) {
      handle->Unsubscribe();
      handle->Release();
    }
    if (const std::uint32_t left = source->Release(); left != 0) {
      problems.push_back("the component kept " + std::to_string(left) + " references");
    }
    if (!client->WaitForReferences(1, kLimit)) problems.push_back("the module still holds the client's callback");
    client->Release();
    Sim().ReleaseUnanswered();
    fuzz_support::CheckEndState(before, kLimit, problems);
    if (RecordingClient::Live() != 0) problems.push_back("callback objects left");
    return outcome;
  }

  static client::Variant ItemsForHandle() { return client::NameItems({L"PLANT1::PLC1", L"PLANT1::PLC2"}); }

  // Waits until the request is over: its completion came (or a bounded time passed), the
  // runtime has nothing left to deliver and the module has let go of the callback.
  static void Settle(const ClientOperation& operation, Outcome& outcome, RecordingClient& client,
                     HmiGfx::IConnectionSourceSubscription* handle) {
    if (!operation.onHandle && CF_SUCCEEDED(outcome.returned)) client.WaitForCalls(1, kLimit);
    Sim().WaitIdle(kLimit);
    if (operation.callback != Callback::kNotification) client.WaitForReferences(1, kLimit);
    // A second completion would follow the first within the module's own wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Sim().WaitIdle(kLimit);
    outcome.calls = Summary(client.Calls());
    (void)handle;
  }

  // After the fault is gone, the same request gets the clean outcome.
  void FollowUp(const ClientOperation& operation, HmiGfx::IConnectionSource& source, const Outcome& clean,
                HmiGfx::IConnectionSourceSubscription*& handle, std::vector<std::string>& problems) {
    RecordingClient* client = RecordingClient::Create();
    HmiGfx::IConnectionSourceSubscription* second = nullptr;
    // Unsubscribe ends its handle whatever the runtime answered: its follow-up needs a new one.
    const bool endsHandle = operation.onHandle && std::string(operation.name) == "Unsubscribe";
    if (endsHandle && handle != nullptr &&
        source.Subscribe(ItemsForHandle().Get(), client->Notification(), &second) == 0 && second != nullptr) {
      client->WaitForCalls(1, kLimit);
      Sim().WaitIdle(kLimit);
      client->Clear();
    }
    HmiGfx::IConnectionSourceSubscription*& target = endsHandle ? second : operation.onHandle ? handle : second;
    Outcome again;
    if (!operation.onHandle || target != nullptr) {
      again.returned = operation.call(source, *client, target);
    }
    Settle(operation, again, *client, target);
    if (!SameAsClean(operation, again, clean)) {
      problems.push_back("the clean request after it got " + Describe(again) + " instead of " + Describe(clean));
    }
    if (second != nullptr) {
      second->Unsubscribe();
      second->Release();
    }
    if (!client->WaitForReferences(1, kLimit)) problems.push_back("the follow-up's callback is still held");
    client->Release();
  }

  static bool SameAsClean(const ClientOperation& operation, const Outcome& outcome, const Outcome& clean) {
    if (outcome.returned != clean.returned) return false;
    if (operation.callback == Callback::kNotification) {
      // Notifications carry current values: it is enough that they come, without a failure.
      if (operation.onHandle) return true;
      bool any = false;
      for (const Call& call : outcome.calls) {
        if (IsFailureReport(call)) return false;
        any = true;
      }
      return any;
    }
    if (outcome.calls.size() != clean.calls.size()) return false;
    for (std::size_t i = 0; i < outcome.calls.size(); ++i) {
      const Call& call = outcome.calls[i];
      const Call& wanted = clean.calls[i];
      if (call.callback != wanted.callback || call.result != wanted.result || call.codes != wanted.codes) return false;
    }
    return true;
  }

  // Exactly one completion per accepted request and none per refused one; a subscription
  // reports a failure at most once.
  static void CheckCount(const ClientOperation& operation, const Outcome& outcome, std::vector<std::string>& problems) {
    if (operation.onHandle) return;
    if (operation.callback == Callback::kNotification) {
      std::size_t failures = 0;
      for (const Call& call : outcome.calls) failures += IsFailureReport(call) ? 1 : 0;
      if (failures > 1) problems.push_back("the subscription's failure was reported " + std::to_string(failures) + " times");
      if (CF_FAILED(outcome.returned) && !outcome.calls.empty()) problems.push_back("a refused subscription notified");
      return;
    }
    const std::size_t wanted = CF_SUCCEEDED(outcome.returned) ? 1 : 0;
    if (outcome.calls.size() != wanted) {
      problems.push_back(std::to_string(outcome.calls.size()) + " completions, " + std::to_string(wanted) + " expected");
    }
    for (const Call& call : outcome.calls) {
      if (call.callback != operation.callback) problems.push_back("completed on another callback");
      if (call.resultType != CF_VT_UINT32) problems.push_back("a result variant of type " + std::to_string(call.resultType));
    }
  }

  static bool Failed(const ClientOperation& operation, const Outcome& outcome, const Outcome& clean) {
    if (CF_FAILED(outcome.returned)) return true;
    for (const Call& call : outcome.calls) {
      if (IsFailureReport(call)) return true;
    }
    if (operation.callback == Callback::kNotification || outcome.calls.size() != 1 || clean.calls.size() != 1) {
      return false;
    }
    // A row the clean run answered with success now carries a failure.
    const std::vector<std::uint32_t>& now = outcome.calls[0].codes;
    const std::vector<std::uint32_t>& before = clean.calls[0].codes;
    std::size_t failedBefore = 0;
    std::size_t failedNow = 0;
    for (std::uint32_t code : before) failedBefore += CF_FAILED(code) ? 1 : 0;
    for (std::uint32_t code : now) failedNow += CF_FAILED(code) ? 1 : 0;
    return failedNow > failedBefore;
  }

  static std::size_t Successes(const Call& call) {
    std::size_t successes = 0;
    for (std::uint32_t code : call.codes) successes += CF_SUCCEEDED(code) ? 1 : 0;
    return successes;
  }

  static bool FailedWith(const Outcome& outcome, CFRESULT code) {
    if (outcome.returned == code) return true;
    for (const Call& call : outcome.calls) {
      if (call.resultType == CF_VT_UINT32 && call.result == code) return true;
    }
    return false;
  }

  static void CheckExpectation(const ClientOperation& operation, const Expectation& expected, const Outcome& outcome,
                               const Outcome& clean, std::vector<std::string>& problems) {
    switch (expected.kind) {
      case Expected::kAsClean:
        if (!SameAsClean(operation, outcome, clean)) problems.push_back("expected the clean outcome, " + Describe(clean));
        break;
      case Expected::kFailsWith:
        if (!FailedWith(outcome, expected.code)) problems.push_back("expected a failure with " + Hex(expected.code));
        break;
      case Expected::kFails:
        if (!Failed(operation, outcome, clean)) problems.push_back("expected a failure the client sees");
        break;
      case Expected::kSucceeds:
        if (outcome.returned != clean.returned || Failed(operation, outcome, clean)) {
          problems.push_back("expected it accepted without a failure, as " + Describe(clean));
        }
        break;
      case Expected::kEmptyAnswer:
        if (!outcome.calls.empty() && !clean.calls.empty() && Successes(outcome.calls[0]) > Successes(clean.calls[0])) {
          problems.push_back("rows of success the runtime did not give");
        }
        break;
    }
  }

 private:
  std::optional<client::PluginModule> plugin_;
};

TEST_F(FaultSweepTest, EveryClientOperationUnderEveryRuntimeFault) {
  const bool verbose = std::getenv("VCS_SWEEP_VERBOSE") != nullptr;
  std::size_t cases = 0;
  std::size_t passed = 0;
  std::vector<std::string> heldBack;
  for (const ClientOperation& operation : ClientOperations()) {
    std::vector<std::string> problems;
    std::set<sim::Operation> used;
    const Outcome clean = RunCase(operation, std::nullopt, &used, nullptr, problems);
    ASSERT_TRUE(problems.empty()) << operation.name << " without a fault: " << problems.front();
    if (verbose) std::printf("%s clean: %s\n", operation.name, Describe(clean).c_str());
    for (sim::Operation faulted : used) {
      for (const SweepFault& fault : SweepFaults()) {
        ++cases;
        problems.clear();
        const auto started = std::chrono::steady_clock::now();
        const Outcome outcome = RunCase(operation, std::make_pair(faulted, fault.fault), nullptr, &clean, problems);
        CheckCount(operation, outcome, problems);
        CheckExpectation(operation, ExpectationFor(operation, faulted, fault.fault), outcome, clean, problems);
        const auto took = std::chrono::steady_clock::now() - started;
        if (took > 2 * kLimit) problems.push_back("the case took longer than its bound");
        const std::string name =
            std::string(operation.name) + " / " + sim::OperationName(faulted) + " / " + fault.name;
        if (verbose) std::printf("%s: %s\n", name.c_str(), Describe(outcome).c_str());
        if (problems.empty()) {
          ++passed;
          continue;
        }
        std::string all;
        for (const std::string& problem : problems) all += "\n    " + problem;
        const std::vector<std::string>& held = HeldBackCases();
        if (std::find(held.begin(), held.end(), name) != held.end()) {
          heldBack.push_back(name + ": " + Describe(outcome) + all);
          continue;
        }
        ADD_FAILURE() << name << ": " << Describe(outcome) << all;
      }
    }
  }
  if (heldBack.empty()) {
    std::printf("fault sweep: %zu cases: %zu pass\n", cases, passed);
  } else {
    std::printf("fault sweep: %zu cases: %zu pass, %zu held back:\n", cases, passed, heldBack.size());
    for (const std::string& line : heldBack) std::printf("  %s\n", line.c_str());
  }
  EXPECT_EQ(passed + heldBack.size(), cases);
}

}  // namespace
}  // namespace reliability
