// The host's wait limit (VCS_WAIT_LIMIT_MS): a runtime that answers late or never ends each
// request with exactly one failure completion once the limit has passed, the late answer is
// dropped, and the next request runs. Without the limit the module waits for the answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/environment.h"
#include "tests/e2e/e2e_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;
using sim::Operation;
using sim_test::IdOf;
using namespace std::chrono_literals;

// The status request answers a time-out with this code, where the other requests in the table
// answer CF_R_FAIL.
constexpr CFRESULT kNameNotResolved = 0x8000001Cu;
// Unsubscribe answers this on a handle whose subscription was never confirmed in time.
constexpr CFRESULT kNoSubscription = 0x80000008u;

// One row of the table that the tests loop over: issue makes the call, faulted names the runtime
// operation to delay or silence, and the remaining fields say what the client and the trace must
// then show.
struct Request {
  const char* name;
  Operation faulted;
  Callback callback;
  CFRESULT timedOut;  // the one completion once the limit has passed
  const char* function;  // the one that traces the time-out
  std::function<CFRESULT(HmiGfx::IConnectionSource&, RecordingClient&)> issue;
};

// The connection is given by its id parts, and the runtime operation held up for it is
// ReadDetails; the filter request in the table is held up at ReadObjects instead.
CFRESULT Read(HmiGfx::IConnectionSource& source, RecordingClient& client) {
  const Variant items = RefItems({IdOf(kPlant1Plc1).parts()});
  return source.ReadConnections(items.Get(), client.Read());
}

// Serves twice: as the table's status row and as the follow-up request in ExpectNextRequestRuns.
CFRESULT Status(HmiGfx::IConnectionSource& source, RecordingClient& client) {
  const Variant items = RefItems({IdOf(kPlant1Plc1).parts()});
  return source.GetConnectionStatus(items.Get(), client.Status());
}

// Built once, on the first call, and shared by the tests. The callables capture nothing, so a row
// can be issued again against any source and client.
const std::vector<Request>& Requests() {
  static const std::vector<Request> requests = {
      {"find", Operation::ReadObjects, Callback::kRead, CF_R_FAIL, "CConnectionSourceBroker::ReadConnections",
       [](HmiGfx::IConnectionSource& source, RecordingClient& client) {
         // A variant left without items, together with a name pattern, selects the overload that
         // searches by name.
         const Variant allSystems;
         const String filter(L"PLC*");
         return source.ReadConnections(allSystems.Get(), filter.Get(), client.Read());
       }},
      {"read", Operation::ReadDetails, Callback::kRead, CF_R_FAIL, "CConnectionReadCommand::Execute", Read},
      {"status", Operation::ReadStatus, Callback::kStatus, kNameNotResolved, "CConnectionStatusCommand::Execute", Status},
      {"mode", Operation::Disable, Callback::kMode, CF_R_FAIL, "CConnectionModeCommand::Execute",
       [](HmiGfx::IConnectionSource& source, RecordingClient& client) {
         const Variant items = RefItems({IdOf(kPlant1Plc1).parts()});
         // Mode 0 is the request that reaches the runtime as Operation::Disable, which is why this
         // row delays that operation.
         return source.SetConnectionMode(items.Get(), 0, client.Mode());
       }},
      {"address", Operation::WriteAddress, Callback::kChange, CF_R_FAIL, "CConnectionAddressComand::Execute",
       [](HmiGfx::IConnectionSource& source, RecordingClient& client) {
         const Sref connection = Sref::ByRef(IdOf(kPlant1Plc1).parts());
         const String address(L"10.1.1.1");
         return source.SetAddress(connection.Get(), address.Get(), client.Change());
       }},
      {"parameters", Operation::WriteParameters, Callback::kChange, CF_R_FAIL, "CChangeConnCommand::Execute",
       [](HmiGfx::IConnectionSource& source, RecordingClient& client) {
         const Sref connection = Sref::ByRef(IdOf(kPlant1Plc1).parts());
         const Variant keys = StringArray({L"rack"});
         const Variant values = StringArray({L"1"});
         return source.ChangeConnParameters(connection.Get(), keys.Get(), values.Get(), client.Change());
       }},
  };
  return requests;
}

class WaitLimitTest : public E2eFixture {
 protected:
  void TearDown() override {
    // The variable belongs to the whole process, so it is removed even when a test stopped at a
    // failed assertion; otherwise the limit would carry over into later tests.
    vcs_os::UnsetEnvironment("VCS_WAIT_LIMIT_MS");
    E2eFixture::TearDown();
  }

  // Call this before NewSource: a broker takes up the setting that is in force when it is made, so
  // a later change does not reach it.
  static void SetLimit(const char* text) { vcs_os::SetEnvironment("VCS_WAIT_LIMIT_MS", text); }

  // The request's own completions, with every delivery of the runtime done.
  std::vector<Completion> SettledCalls() {
    // Waiting for idle comes before reading the list. A late answer wrongly passed on would
    // otherwise arrive after the count was checked and go unnoticed.
    EXPECT_TRUE(Sim().WaitIdle());
    return client_->Calls();
  }

  // A status request right after: the worker is free again.
  void ExpectNextRequestRuns(HmiGfx::IConnectionSource& source) {
    // The count so far is also the index of the next completion: with one call recorded, this
    // waits for two and looks at Calls()[1].
    const std::size_t before = client_->Calls().size();
    ASSERT_EQ(Status(source, *client_), 0u);
    ASSERT_TRUE(client_->WaitForCalls(before + 1));
    EXPECT_EQ(client_->Calls()[before].Result(), 0u);
  }
};

TEST_F(WaitLimitTest, LateAnswerEndsTheRequestOnceWithItsFailureAndIsDropped) {
  // The limit of 40 ms runs out well before the answer at 150 ms, leaving about 110 ms in which
  // the failure completion must come alone.
  SetLimit("40");
  HmiGfx::IConnectionSource* source = NewSource();
  for (const Request& request : Requests()) {
    SCOPED_TRACE(request.name);
    // Each row counts its completions from zero, so those of the row before must go first.
    client_->Clear();
    Inject(request.faulted, sim_test::Late(150ms));
    ASSERT_EQ(request.issue(*source, *client_), 0u);
    ASSERT_TRUE(client_->WaitForCalls(1));
    const std::vector<Completion> calls = SettledCalls();  // the late answer has come and gone
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].callback, request.callback);
    EXPECT_EQ(calls[0].Result(), request.timedOut);
    // The failure arrives as CF_VT_UINT32, whereas the successful first notification of a
    // subscription carries CF_VT_INT32.
    EXPECT_EQ(calls[0].At(0).vt, CF_VT_UINT32);
    // The wording is the same for reads and writes; the read row expects
    // "HmiGfx::CConnectionReadCommand::Execute : timeout reading connections".
    EXPECT_TRUE(HasTrace(std::string("HmiGfx::") + request.function + " : timeout reading connections"));
    // In the status row the follow-up uses the very operation that was delayed, so it succeeds
    // only if the injected fault was spent on the first call.
    ExpectNextRequestRuns(*source);
  }
}

// The status requests reuse their reply sinks. The sink of a timed-out request is still the
// runtime's: its late answer, arriving while the next request waits, must not end that one.
TEST_F(WaitLimitTest, LateAnswerNeverReachesTheNextRequestsSink) {
  SetLimit("400");
  HmiGfx::IConnectionSource* source = NewSource();
  const Variant scanner = ByRef({kPlant2Scanner});
  const Variant drive = ByRef({kPlant1Drive7});
  ASSERT_EQ(source->GetConnectionStatus(scanner.Get(), client_->Status()), 0u);
  ASSERT_TRUE(client_->WaitForCalls(1));  // its sink is kept for the next request

  Inject(Operation::ReadStatus, sim_test::Late(600ms));  // comes 200 ms after the time-out
  ASSERT_EQ(source->GetConnectionStatus(scanner.Get(), client_->Status()), 0u);
  ASSERT_TRUE(client_->WaitForCalls(2));
  Inject(Operation::ReadStatus, sim_test::Late(300ms));  // comes 100 ms after the late answer
  ASSERT_EQ(source->GetConnectionStatus(drive.Get(), client_->Status()), 0u);
  ASSERT_TRUE(client_->WaitForCalls(3));

  const std::vector<Completion> calls = SettledCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Result(), 0u);
  EXPECT_EQ(calls[1].Result(), kNameNotResolved) << "timed out";
  EXPECT_EQ(calls[2].Result(), 0u);
  EXPECT_EQ(SrefRefs(calls[2].At(1)), PartsOf({kPlant1Drive7}));
  EXPECT_EQ(Numbers(calls[2].At(3)), std::vector<std::uint32_t>{sim::kStatusDisabled});
  ExpectNextRequestRuns(*source);
}

TEST_F(WaitLimitTest, NeverAnsweringRuntimeNoLongerWedgesTheWorker) {
  SetLimit("20");
  HmiGfx::IConnectionSource* source = NewSource();
  for (const Request& request : Requests()) {
    SCOPED_TRACE(request.name);
    client_->Clear();
    Inject(request.faulted, sim_test::NeverAnswer());
    ASSERT_EQ(request.issue(*source, *client_), 0u);
    ASSERT_TRUE(client_->WaitForCalls(1));
    EXPECT_EQ(client_->Calls()[0].Result(), request.timedOut);
    ExpectNextRequestRuns(*source);
    // One failure plus one follow-up answer makes two; a second completion for the silent request
    // would make three.
    EXPECT_EQ(client_->Calls().size(), 2u);
  }
}

TEST_F(WaitLimitTest, SubscriptionWithoutConfirmationFailsOnce) {
  SetLimit("20");
  HmiGfx::IConnectionSource* source = NewSource();
  Inject(Operation::SubscribeTags, sim_test::NeverAnswer());
  const Variant items = ByRef({kPlant1Plc1});
  HmiGfx::IConnectionSourceSubscription* handle = nullptr;
  ASSERT_EQ(source->Subscribe(items.Get(), client_->Notification(), &handle), 0u);
  ASSERT_NE(handle, nullptr);
  // No wait is needed here, because Subscribe itself blocks until the limit has passed and has
  // reported by the time it returns.
  const std::vector<Completion> calls = client_->Calls();
  ASSERT_EQ(calls.size(), 1u) << "Subscribe returns after its one report";
  EXPECT_EQ(calls[0].callback, Callback::kNotification);
  EXPECT_EQ(calls[0].Result(), CF_R_FAIL);
  EXPECT_EQ(handle->Unsubscribe(), kNoSubscription);
  EXPECT_EQ(handle->Release(), 0u);
  ExpectNextRequestRuns(*source);
}

// The confirmation comes after Subscribe gave up: the subscription is ended at once and its
// first values reach nobody.
TEST_F(WaitLimitTest, LateConfirmedSubscriptionIsEndedAndStaysSilent) {
  SetLimit("30");
  HmiGfx::IConnectionSource* source = NewSource();
  // Subscribe gives up after 30 ms and the confirmation follows at 120 ms, so the checks up to
  // SettledCalls normally run before it arrives.
  Inject(Operation::SubscribeTags, sim_test::Late(120ms));
  const Variant items = ByRef({kPlant1Plc1});
  HmiGfx::IConnectionSourceSubscription* handle = nullptr;
  ASSERT_EQ(source->Subscribe(items.Get(), client_->Notification(), &handle), 0u);
  ASSERT_NE(handle, nullptr);
  // The one reference left is the test's own.
  EXPECT_EQ(client_->References(), 1u) << "the failed subscription let its client go";
  // The journal and the subscription count below mean something only once the late confirmation
  // has been delivered and dealt with, which this wait ensures.
  const std::vector<Completion> calls = SettledCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Result(), CF_R_FAIL);
  EXPECT_EQ(Calls(Operation::SubscriptionEnd).size(), 1u) << "the late confirmation was ended";
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 0);
  EXPECT_EQ(handle->Release(), 0u);
}

TEST_F(WaitLimitTest, WithoutLimitTheModuleWaitsForTheLateAnswer) {
  // Zero and text that is not a number must both switch the limit off, not end each request at
  // once.
  for (const char* setting : {"", "0", "none"}) {
    SCOPED_TRACE(setting);
    SetLimit(setting);
    HmiGfx::IConnectionSource* source = NewSource();
    for (const Request& request : Requests()) {
      SCOPED_TRACE(request.name);
      client_->Clear();
      // At 60 ms the answer is later than any limit the other tests set, so a limit left in force
      // from them would show up as a failure.
      Inject(request.faulted, sim_test::Late(60ms));
      ASSERT_EQ(request.issue(*source, *client_), 0u);
      ASSERT_TRUE(client_->WaitForCalls(1));
      const std::vector<Completion> calls = SettledCalls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_TRUE(CF_SUCCEEDED(calls[0].Result())) << std::hex << calls[0].Result();
    }
    Release(source);  // the next broker takes up the next setting
  }
}

}  // namespace
}  // namespace client
