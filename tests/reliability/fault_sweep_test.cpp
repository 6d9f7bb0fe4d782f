// The fault sweep: every client operation, under every fault the simulated runtime can play,
// on every runtime operation that the client operation uses (taken from the runtime's journal
// of a clean run) where the fault changes what the runtime does (and the journal says it
// did). The handle operations, dropping a handle among them, are checked for what they must
// bring without a fault, not only against their own clean run. Each case checks that the
// client gets what the fault must make of its request (the same as without it, the mapped
// code, or a failure it can see), exactly once and within a bounded time; that a clean
// request right after gets the clean outcome; and that every reference is back at the start.
// One table test; it prints "N cases: N pass".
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

// A clean run of each client operation yields both the outcome to compare with and the set of
// runtime operations to disturb. RunCase then plays one fault on one of them and condenses what
// the client saw into an Outcome. The checks append text to a shared list of problems, and a case
// passes when that list stays empty. All cases run in one loaded module, so each must release what
// it took before the next begins.
constexpr auto kLimit = 3s;            // a case's requests end well within this
// Must stay well below kLimit, so that a request the runtime never answers has timed out before
// the test stops waiting for it.
constexpr const char* kWaitLimitMs = "400";  // the module's wait for the runtime (never: time-out)

// Gives the position of the variant that holds the codes per row. It differs by callback because
// the codes follow a different number of other variants.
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

// The type is checked first, so a value of another type is not read as a result code; CheckCount
// reports a wrong type separately.
bool IsFailureReport(const Call& call) { return call.resultType == CF_VT_UINT32 && CF_FAILED(call.result); }

std::vector<Call> Summary(const std::vector<Completion>& completions) {
  std::vector<Call> calls;
  for (const Completion& completion : completions) {
    Call call{completion.callback, completion.At(0).vt, completion.Result(), {}, {}};
    if (completion.variants.size() > CodesAt(completion.callback)) {
      call.codes = client::Numbers(completion.At(CodesAt(completion.callback)));
      call.connections = client::SrefRefs(completion.At(1));
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

bool SameCalls(const std::vector<Call>& calls, const std::vector<Call>& wanted) {
  if (calls.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& call = calls[i];
    const Call& other = wanted[i];
    if (call.callback != other.callback || call.resultType != other.resultType || call.result != other.result ||
        call.codes != other.codes || call.connections != other.connections) {
      return false;
    }
  }
  return true;
}

// What a handle operation must bring without a fault: one notification (type 4, 0) per entry,
// with the rows of those connections.
void CheckCleanNotifications(const ClientOperation& operation, const Outcome& clean,
                             std::vector<std::string>& problems) {
  if (!operation.cleanNotifications) return;
  const std::vector<std::vector<std::string>>& wanted = *operation.cleanNotifications;
  if (clean.returned != CF_S_OK) problems.push_back("returned " + Hex(clean.returned) + " without a fault");
  if (clean.calls.size() != wanted.size()) {
    problems.push_back(std::to_string(clean.calls.size()) + " notifications without a fault, " +
                       std::to_string(wanted.size()) + " expected");
    return;
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    std::vector<std::array<std::uint32_t, 6>> connections;
    for (const std::string& name : wanted[i]) connections.push_back(sim_test::IdOf(name).parts());
    const Call& call = clean.calls[i];
    if (call.callback != Callback::kNotification || call.resultType != CF_VT_INT32 || call.result != 0 ||
        call.connections != connections) {
      problems.push_back("notification " + std::to_string(i) + " without a fault is not the one expected");
    }
  }
}

// Whether the first call of the faulted operation played the fault, as the runtime's journal
// tells (a case whose fault the runtime ignored could not fail).
bool Played(sim::Operation faulted, sim::Fault::Kind kind) {
  for (const sim::JournalEntry& call : sim::SimRuntime::Instance().Journal()) {
    if (call.operation == faulted) return call.played == kind;
  }
  return false;
}

const HeldBackCase* HeldBack(const std::string& name) {
  for (const HeldBackCase& held : HeldBackCases()) {
    if (name == held.name) return &held;
  }
  return nullptr;
}

class FaultSweepTest : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override {
    // Set before the module is loaded and initialised, so the short limit is in place whenever the
    // module reads it.
    vcs_os::SetEnvironment("VCS_WAIT_LIMIT_MS", kWaitLimitMs);
    SimRuntimeFixture::SetUp();
    trace_standin::SetStderrOutput(false);
    plugin_.emplace(VCS_PLUGIN_PATH);
    ASSERT_TRUE(plugin_->Loaded()) << plugin_->Error();
    ASSERT_EQ(plugin_->Init(), 0u);
  }

  void TearDown() override {
    // SetUp can stop at a failed assertion, so the module may be missing or not loaded here. Exit
    // comes before the simulated runtime is torn down, and the module object goes last.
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
    if (operation.onHandle) handle = CleanSubscription(*source, *client, problems);
    Sim().ClearJournal();
    if (fault) Sim().InjectFault(fault->first, fault->second);

    Outcome outcome;
    if (!operation.onHandle || handle != nullptr) outcome.returned = operation.call(*source, *client, handle);
    Settle(operation, outcome, *client, handle);
    if (used != nullptr) {
      for (const sim::JournalEntry& call : Sim().Journal()) used->insert(call.operation);
    }
    if (fault && !Played(fault->first, fault->second.kind)) problems.push_back("the runtime did not play the fault");
    // A runtime that refuses to end a dropped handle's subscription keeps it: the module can
    // only let go of the client, and the runtime's hold goes at the end of the case. Any other
    // refused end the module must try again when the handle goes, so nothing is ended for it.
    const bool endRefused = operation.releasesHandle && fault && fault->first == sim::Operation::SubscriptionEnd;
    Sim().ClearFaults();
    if (clean != nullptr) FollowUp(operation, *source, *clean, problems);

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
    if (endRefused) fuzz_support::EndRefusedSubscriptions(kLimit);
    fuzz_support::CheckEndState(before, kLimit, problems);
    if (RecordingClient::Live() != 0) problems.push_back("callback objects left");
    return outcome;
  }

  // Returned by value and used within the call expression, so the items live until Subscribe
  // returns.
  static client::Variant ItemsForHandle() { return client::NameItems({L"PLANT1::PLC1", L"PLANT1::PLC2"}); }

  // Waits until the request is over: its completion came (or a bounded time passed), the
  // runtime has nothing left to deliver and the module has let go of the callback. Those are
  // the signals that nothing more can come: a second completion of a request needs the
  // module's reference on the callback, and a notification a delivery of the runtime.
  static void Settle(const ClientOperation& operation, Outcome& outcome, RecordingClient& client,
                     HmiGfx::IConnectionSourceSubscription* handle) {
    if (!operation.onHandle && CF_SUCCEEDED(outcome.returned)) client.WaitForCalls(1, kLimit);
    Sim().WaitIdle(kLimit);
    if (operation.callback != Callback::kNotification) client.WaitForReferences(1, kLimit);
    Sim().WaitIdle(kLimit);
    outcome.calls = Summary(client.Calls());
    (void)handle;
  }

  // After the fault is gone, the same request gets the clean outcome: a handle operation on
  // the handle of a new clean subscription.
  void FollowUp(const ClientOperation& operation, HmiGfx::IConnectionSource& source, const Outcome& clean,
                std::vector<std::string>& problems) {
    RecordingClient* client = RecordingClient::Create();
    HmiGfx::IConnectionSourceSubscription* handle = nullptr;
    if (operation.onHandle) handle = CleanSubscription(source, *client, problems);
    Outcome again;
    if (!operation.onHandle || handle != nullptr) again.returned = operation.call(source, *client, handle);
    Settle(operation, again, *client, handle);
    if (!SameAsClean(operation, again, clean)) {
      problems.push_back("the clean request after it got " + Describe(again) + " instead of " + Describe(clean));
    }
    if (handle != nullptr) {
      handle->Unsubscribe();
      handle->Release();
    }
    if (!client->WaitForReferences(1, kLimit)) problems.push_back("the follow-up's callback is still held");
    client->Release();
  }

  // A subscription of ItemsForHandle whose first values have come, the client's record cleared.
  static HmiGfx::IConnectionSourceSubscription* CleanSubscription(HmiGfx::IConnectionSource& source,
                                                                  RecordingClient& client,
                                                                  std::vector<std::string>& problems) {
    HmiGfx::IConnectionSourceSubscription* handle = nullptr;
    if (source.Subscribe(ItemsForHandle().Get(), client.Notification(), &handle) != 0 || handle == nullptr) {
      problems.push_back("the clean subscription for the handle failed");
    }
    client.WaitForCalls(1, kLimit);
    Sim().WaitIdle(kLimit);
    client.Clear();
    return handle;
  }

  static bool SameAsClean(const ClientOperation& operation, const Outcome& outcome, const Outcome& clean) {
    if (outcome.returned != clean.returned) return false;
    // A handle operation's notifications are the ones its call brings about: all of them.
    if (operation.onHandle) return SameCalls(outcome.calls, clean.calls);
    if (operation.callback == Callback::kNotification) {
      // Notifications carry current values, in as many deliveries as the runtime makes: they
      // must come without a failure, with a row for every connection of the clean run.
      for (const Call& call : outcome.calls) {
        if (IsFailureReport(call)) return false;
      }
      return !outcome.calls.empty() && Rows(outcome) == Rows(clean);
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
    if (operation.onHandle) {
      // A handle operation reports its failure by its code, never through the callback; a
      // refused one leaves the subscription as its refusal says.
      for (const Call& call : outcome.calls) {
        if (IsFailureReport(call)) problems.push_back("a handle operation reported a failure through the callback");
      }
      if (CF_FAILED(outcome.returned) && outcome.calls.size() != operation.notificationsWhenRefused) {
        problems.push_back(std::to_string(outcome.calls.size()) + " notifications after a refusal, " +
                           std::to_string(operation.notificationsWhenRefused) + " expected");
      }
      return;
    }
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

  // A failure can show in three places: the return value, a callback's result, or more failed rows
  // than in the clean run.
  static bool Failed(const ClientOperation& operation, const Outcome& outcome, const Outcome& clean) {
    if (CF_FAILED(outcome.returned)) return true;
    for (const Call& call : outcome.calls) {
      if (IsFailureReport(call)) return true;
    }
    // Rows can be compared only when both runs have exactly one completion, which also makes the
    // two accesses at index 0 valid.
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
    // Rows that fail even without a fault must not count. With one failed row in the clean run,
    // one now is no failure, but two are.
    return failedNow > failedBefore;
  }

  static std::vector<std::array<std::uint32_t, 6>> Rows(const Outcome& outcome) {
    std::vector<std::array<std::uint32_t, 6>> rows;
    for (const Call& call : outcome.calls) rows.insert(rows.end(), call.connections.begin(), call.connections.end());
    return rows;
  }

  static std::size_t Successes(const Call& call) {
    std::size_t successes = 0;
    for (std::uint32_t code : call.codes) successes += CF_SUCCEEDED(code) ? 1 : 0;
    return successes;
  }

  // The code may arrive as the return value or in a callback, depending on when the fault struck;
  // codes of single rows are not considered.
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
        // A read or status answer is due its rows: without the runtime's list it has failed.
        if ((operation.callback == Callback::kRead || operation.callback == Callback::kStatus) &&
            !Failed(operation, outcome, clean)) {
          problems.push_back("a success without the rows that are due");
        }
        break;
    }
  }

 private:
  // Optional, so that the module is loaded only after the environment is set and can be dropped at
  // a chosen point in TearDown.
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
    CheckCleanNotifications(operation, clean, problems);
    ASSERT_TRUE(problems.empty()) << operation.name << " without a fault: " << Describe(clean) << ": "
                                  << problems.front();
    if (verbose) std::printf("%s clean: %s\n", operation.name, Describe(clean).c_str());
    for (sim::Operation faulted : used) {
      for (const SweepFault& fault : SweepFaults()) {
        if (!FaultChangesRuntime(faulted, fault.fault.kind)) continue;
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
        if (const HeldBackCase* held = HeldBack(name)) {
          heldBack.push_back(name + " (" + held->reason + "): " + Describe(outcome) + all);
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
