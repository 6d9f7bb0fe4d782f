// The broker: cookies, the refusal of unregistered clients, posting to the worker thread, the
// name-filtered read with its name query on the caller's thread, the subscription hand-out,
// and the worker's end when the broker goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/trace_library.h"
#include "platform/foundation/foundation_control.h"
#include "tests/broker/broker_fixture.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using client::Callback;
using client::Completion;
using client::RecordingClient;
using client::RefParts;
using sim::Operation;

// Must match the worker thread's name letter for letter, since the completions' thread name is
// compared with it.
constexpr const char* kWorkerName = "ConnectionTread";
// What Unsubscribe answers on a handle that has no running subscription.
constexpr CFRESULT kNoSubscription = 0x80000008u;

// Widens char by char through the iterator pair, which holds for ASCII texts such as the plant's
// names; "PLC1" becomes L"PLC1".
std::vector<std::wstring> Wide(const std::vector<std::string>& texts) {
  std::vector<std::wstring> wide;
  for (const std::string& text : texts) wide.emplace_back(text.begin(), text.end());
  return wide;
}

using BrokerTest = BrokerFixture;

// SetUp has already taken cookie 0, so the registrations here get 1 and 2, and after 1 is given
// back the next is 3. A number handed out twice would let a client that has gone pass as the one
// that came after it.
TEST_F(BrokerTest, CookiesRunFromZeroAndAreNotReused) {
  EXPECT_EQ(cookie_, 0u);
  EXPECT_EQ(broker_->RegisterClient(), 1u);
  EXPECT_EQ(broker_->RegisterClient(), 2u);
  broker_->UnregisterClient(1);
  broker_->UnregisterClient(9);  // never registered: no effect
  EXPECT_TRUE(broker_->IsClientValid(0));
  EXPECT_FALSE(broker_->IsClientValid(1));
  EXPECT_TRUE(broker_->IsClientValid(2));
  EXPECT_EQ(broker_->RegisterClient(), 3u) << "a cookie that was given back is not handed out again";

  // A copy of the texts so far, so it has to be taken after the calls whose traces are looked up,
  // the IsClientValid call for cookie 1 among them.
  const std::vector<std::string> traces = Traces();
  const auto has = [&](const std::string& text) {
    return std::find(traces.begin(), traces.end(), text) != traces.end();
  };
  EXPECT_TRUE(has("HmiGfx::CConnectionSourceBroker::RegisterClient:Client registered with cookie: 2"));
  EXPECT_TRUE(has("HmiGfx::CConnectionSourceBroker::UnregisterClient:Client unregistered with cookie: 1"));
  EXPECT_TRUE(has("HmiGfx::CConnectionSourceBroker::IsClientValid:call for client cookie 1 is ignored"));
  // The cookie goes to the trace library as a 64-bit parameter in each of the three messages.
  int cookieMessages = 0;
  for (const trace_standin::CapturedMessage& message : TraceMessages()) {
    if (message.format.find("cookie") == std::string::npos) continue;
    ++cookieMessages;
    EXPECT_EQ(message.kinds, (std::vector<std::uint32_t>{TRACE_PARAM_TEXT, TRACE_PARAM_UINT64})) << message.text;
  }
  // A lower bound, since every registration adds a message of its own. It also keeps the loop
  // honest: were no format to contain "cookie", the kinds would go unchecked and the case would
  // still pass.
  EXPECT_GE(cookieMessages, 3);
  // Cookie 0 is left alone, because ReleaseBroker gives back the fixture's own.
  broker_->UnregisterClient(2);
  broker_->UnregisterClient(3);
}

TEST_F(BrokerTest, EveryRequestRefusesAnUnregisteredCookie) {
  // A client that has gone: its cookie was handed out and given back.
  const std::uint32_t kStranger = broker_->RegisterClient();
  // The fixture holds 0, so the cookie given back here is 1, the number that the expected trace
  // text below spells out.
  broker_->UnregisterClient(kStranger);
  const client::Variant items = Connections({kPlant1Plc1});
  const client::Sref connection = client::Sref::ByRef(IdParts(kPlant1Plc1));
  const client::String text(L"10.0.0.99");
  const client::Variant keys = client::StringArray({L"rack"});
  IConnectionSourceSubscription* subscription = nullptr;
  RecordingClient& callback = *client_;

  // The arguments of each request are well formed, so the cookie is the one ground on which it can
  // be refused. A new request that takes a cookie belongs in this table, with the method name as
  // the trace writes it.
  struct Case {
    const char* operation;
    std::function<CFRESULT()> call;
  };
  const Case cases[] = {
      {"ReadConnections", [&] { return broker_->ReadConnections(kStranger, items.Get(), callback.Read()); }},
      {"ReadConnections",
       [&] { return broker_->ReadConnections(kStranger, items.Get(), text.Get(), callback.Read()); }},
      {"GetConnectionStatus", [&] { return broker_->GetConnectionStatus(kStranger, items.Get(), callback.Status()); }},
      {"SetAddress", [&] { return broker_->SetAddress(kStranger, connection.Get(), text.Get(), callback.Change()); }},
      {"SetConnectionMode", [&] { return broker_->SetConnectionMode(kStranger, items.Get(), 1, callback.Mode()); }},
      {"ChangeConnParameters",
       [&] {
         return broker_->ChangeConnParameters(kStranger, connection.Get(), keys.Get(), keys.Get(), callback.Change());
       }},
      {"Subscribe", [&] { return broker_->Subscribe(kStranger, items.Get(), callback.Notification(), &subscription); }},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.operation);
    // The traces are compared as a whole below, so those of the previous request must be gone.
    ClearTraces();
    EXPECT_EQ(testCase.call(), CF_R_INVALID_OBJECT_STATE);
    // Two traces in this order: the validity check reports the ignored cookie, then the
    // precondition names the request and the code it returns. Comparing the whole list also shows
    // that the request traced nothing further, as it would if it went on after the refusal.
    EXPECT_EQ(Traces(), (std::vector<std::string>{
                            "HmiGfx::CConnectionSourceBroker::IsClientValid:call for client cookie 1 is ignored",
                            std::string("Precondition unsatisfied. Function: HmiGfx::CConnectionSourceBroker::") +
                                testCase.operation +
                                ", Condition: IsClientValid(lClientCookie). Will return CF_R_INVALID_OBJECT_STATE"}));
  }
  // The out place started as null, and the refused Subscribe has not written a handle to it.
  EXPECT_EQ(subscription, nullptr);
  ReleaseBroker();  // whatever was posted has run or been dropped now
  EXPECT_TRUE(client_->Calls().empty());
  EXPECT_TRUE(Sim().Journal().empty()) << "a refused request reaches neither a command nor the runtime";
}

TEST_F(BrokerTest, PostedRequestsReturnAtOnceAndAnswerOnTheWorkerThread) {
  const client::Variant items = Connections({kPlant1Drive7});
  const client::Sref connection = client::Sref::ByRef(IdParts(kPlant1Drive7));
  const client::String address(L"192.168.1.99");
  // Not arrays: the broker makes one-element arrays of them.
  const client::Variant key = client::Text(L"station");
  const client::Variant value = client::Text(L"8");

  // One row per request: the callback it must answer through and the runtime operation it must
  // lead to, so a request wired to the wrong command or the wrong callback shows at once.
  struct Case {
    const char* name;
    std::function<CFRESULT(RecordingClient&)> call;
    Callback callback;
    Operation runtimeCall;
    bool rowPerConnection;  // reads answer per connection; changes only per failed one
  };
  // ChangeConnParameters has to stay last. The journal is cleared at the start of each round, and
  // the check after the loop reads the parameters written by the final one.
  const Case cases[] = {
      {"ReadConnections", [&](RecordingClient& c) { return broker_->ReadConnections(cookie_, items.Get(), c.Read()); },
       Callback::kRead, Operation::ReadDetails, true},
      {"GetConnectionStatus",
       [&](RecordingClient& c) { return broker_->GetConnectionStatus(cookie_, items.Get(), c.Status()); },
       Callback::kStatus, Operation::ReadStatus, true},
      {"SetConnectionMode",
       [&](RecordingClient& c) { return broker_->SetConnectionMode(cookie_, items.Get(), 1, c.Mode()); },
       Callback::kMode, Operation::Enable, false},
      {"SetAddress",
       [&](RecordingClient& c) { return broker_->SetAddress(cookie_, connection.Get(), address.Get(), c.Change()); },
       Callback::kChange, Operation::WriteAddress, false},
      {"ChangeConnParameters",
       [&](RecordingClient& c) {
         return broker_->ChangeConnParameters(cookie_, connection.Get(), key.Get(), value.Get(), c.Change());
       },
       Callback::kChange, Operation::WriteParameters, false},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Sim().ClearJournal();
    // A client of its own for each request, so that the completion at index 0 cannot come from an
    // earlier one.
    CaseClient caseClient;
    // Success here says that the request was accepted; its outcome arrives in the completion.
    EXPECT_EQ(testCase.call(*caseClient.get()), 0u);
    // Asserted, not expected, because at(0) below would throw on an empty list.
    ASSERT_TRUE(caseClient->WaitForCalls(1));
    const Completion completion = caseClient->Calls().at(0);
    EXPECT_EQ(completion.callback, testCase.callback);
    EXPECT_EQ(completion.Result(), 0u);
    EXPECT_EQ(completion.threadName, kWorkerName);
    EXPECT_NE(completion.thread, std::this_thread::get_id());
    // The changes succeed here, and they give rows just for connections that failed, so there is
    // no row to compare for them.
    if (testCase.rowPerConnection) {
      EXPECT_EQ(client::SrefRefs(completion.At(1)), std::vector<RefParts>{IdParts(kPlant1Drive7)});
    }
    EXPECT_EQ(Calls(testCase.runtimeCall).size(), 1u);
  }
  const std::vector<sim::JournalEntry> writes = Calls(Operation::WriteParameters);
  ASSERT_EQ(writes.size(), 1u);
  // The scalar key and value have become arrays of one element each and were paired by position,
  // which gives the single pair station and 8.
  EXPECT_EQ(writes[0].parameters, (std::vector<std::pair<std::string, std::string>>{{"station", "8"}}));
}

TEST_F(BrokerTest, ReadOfItemsThatResolveToNothingStillAnswers) {
  const client::Variant unknown = client::NameItems({L"PLANT1::Nowhere"});
  // Answered with the null identifier, or left out of the name service's answer: either way
  // the name comes back as its unresolved row.
  for (const bool leftOut : {false, true}) {
    SCOPED_TRACE(leftOut ? "left out" : "null identifier");
    Sim().SetUnknownNamesLeftOut(leftOut);
    CaseClient caseClient;
    EXPECT_EQ(broker_->ReadConnections(cookie_, unknown.Get(), caseClient->Read()), 0u);
    ASSERT_TRUE(caseClient->WaitForCalls(1));
    const Completion read = caseClient->Calls().at(0);
    // The request as a whole succeeds although its one name is unknown. The failure stands in the
    // row: a zero reference, the name as it was asked for and 0x8000001C as the code.
    EXPECT_EQ(read.Result(), 0u);
    EXPECT_EQ(client::SrefRefs(read.At(1)), std::vector<RefParts>{RefParts{}});
    EXPECT_EQ(client::Strings(read.At(2)), std::vector<std::wstring>{L"PLANT1::Nowhere"});
    EXPECT_EQ(client::Numbers(read.At(5)), std::vector<std::uint32_t>{0x8000001Cu});
  }
  // Covers both rounds, as the journal is not cleared between them: with no identifier resolved
  // there is nothing to read, and the runtime is not asked.
  EXPECT_TRUE(Calls(Operation::ReadDetails).empty());

  // The identifier form does not need a callback.
  const client::Variant items = Connections({kPlant1Plc1});
  // With no client to answer, the return value is what can be checked here. The posted read is
  // finished or dropped when TearDown releases the broker.
  EXPECT_EQ(broker_->ReadConnections(cookie_, items.Get(), nullptr), 0u);
}

// A null filter and an empty one both turn into the pattern "*". Empty systems give a query
// without system ids, which covers both plants and finds six connections; naming plant 2 narrows
// that to three, and "PLC?" leaves one of them.
TEST_F(BrokerTest, NameFilteredReadQueriesTheNameServiceFirst) {
  const client::Variant plant2 = client::RefItems({RefParts{kPlant2Id, 0, 0, 0, 0, 0}});
  struct Case {
    const wchar_t* filter;
    const CFVARIANT* systems;
    std::string pattern;
    std::vector<std::uint32_t> systemIds;
    std::vector<std::string> found;
  };
  // Declared outside the table because its rows keep pointers to the variants, which must outlive
  // the loop.
  const client::Variant none;
  const Case cases[] = {
      {nullptr,
       &none.Get(),
       "*",
       {},
       {kPlant1Plc1, kPlant1Plc2, kPlant1Drive7, kPlant2Plc1, kPlant2Scanner, kPlant2Gateway}},
      {L"", &plant2.Get(), "*", {kPlant2Id}, {kPlant2Plc1, kPlant2Scanner, kPlant2Gateway}},
      {L"PLC?", &plant2.Get(), "PLC?", {kPlant2Id}, {kPlant2Plc1}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.pattern);
    Sim().ClearJournal();
    CaseClient caseClient;
    const client::String filter(testCase.filter);
    EXPECT_EQ(broker_->ReadConnections(cookie_, *testCase.systems, filter.Get(), caseClient->Read()), 0u);

    // The query has been made, and answered, before the call returned.
    const std::vector<sim::JournalEntry> queries = Calls(Operation::ReadObjects);
    // Counted before any wait for the completion, which is what proves that the query ran within
    // the call and not on the worker.
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].names, std::vector<std::string>{testCase.pattern});
    EXPECT_EQ(queries[0].kinds, std::vector<std::uint32_t>{34});
    EXPECT_EQ(queries[0].systems, testCase.systemIds);
    EXPECT_EQ(queries[0].identifiers, std::vector<RefParts>{RefParts{}});
    EXPECT_EQ(queries[0].text, "");

    ASSERT_TRUE(caseClient->WaitForCalls(1));
    const Completion read = caseClient->Calls().at(0);
    EXPECT_EQ(read.Result(), 0u);
    EXPECT_EQ(client::Strings(read.At(2)), Wide(testCase.found)) << "each connection with the name it was found by";
    std::vector<RefParts> parts;
    // Built in the order of the found names, since references and names are parallel arrays: row i
    // of one belongs to row i of the other.
    for (const std::string& name : testCase.found) parts.push_back(IdParts(name));
    EXPECT_EQ(client::SrefRefs(read.At(1)), parts);
  }
}

// One request, one completion: a name query that fails in any way is the request's only
// completion, made before the call returns, and no read command follows it.
TEST_F(BrokerTest, AFailedNameQueryIsTheRequestsOneCompletion) {
  struct Case {
    const char* name;
    Operation operation;
    sim::Fault fault;
    CFRESULT reported;
    bool timesOut;
  };
  // Failure codes from the name service pass through, as 0x80118004 does, whereas 9, which lacks
  // the high bit, is reported as 0x80000016. A null interface and a wait that runs out carry no
  // code of their own and become CF_R_FAIL.
  const Case cases[] = {
      {"no name service", Operation::GetNameInterface, sim_test::InterfaceMissing(0x80118001u), 0x80118001u, false},
      {"name service null", Operation::GetNameInterface, sim_test::InterfaceNull(), CF_R_FAIL, false},
      {"query refused", Operation::ReadObjects, sim_test::Refuse(0x80118004u), 0x80118004u, false},
      {"query refused with 9", Operation::ReadObjects, sim_test::Refuse(9), 0x80000016u, false},
      {"query failed", Operation::ReadObjects, sim_test::FailResult(0x80118019u), 0x80118019u, false},
      {"query failed with 9", Operation::ReadObjects, sim_test::FailResult(9), 0x80000016u, false},
      {"query never answered", Operation::ReadObjects, sim_test::NeverAnswer(), CF_R_FAIL, true},
  };
  const client::Variant none;
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    ClearTraces();
    Inject(testCase.operation, testCase.fault);
    // Makes one wait give up, so that the unanswered query ends without the case sitting through
    // the real timeout.
    if (testCase.timesOut) norv_standin::TimeOutNextWaits(1);
    CaseClient caseClient;
    // Returns 0 even though the query failed: the failure goes to the callback, and a failing
    // return value besides would report it twice.
    EXPECT_EQ(broker_->ReadConnections(cookie_, none.Get(), nullptr, caseClient->Read()), 0u);
    const std::vector<Completion> calls = caseClient->Calls();
    ASSERT_EQ(calls.size(), 1u) << "reported before the call returned";
    EXPECT_EQ(calls[0].Result(), testCase.reported);
    EXPECT_TRUE(AllEmptyAfterResult(calls[0]));
    // Made on the caller's thread, unlike the completions of posted requests, which come from the
    // worker.
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    const std::vector<std::string> traces = Traces();
    EXPECT_EQ(std::count(traces.begin(), traces.end(),
                         "HmiGfx::CConnectionSourceBroker::ReadConnections : timeout reading connections"),
              testCase.timesOut ? 1 : 0);
    // Runs while caseClient is still in scope. The held request is let go and the fault is
    // removed, so the next row starts with its own fault alone.
    Sim().ReleaseUnanswered();
    Sim().ClearFaults();
  }
  // Nothing was posted: a request posted now is the next the worker runs, and answers once.
  CaseClient after;
  const client::Variant items = Connections({kPlant1Plc1});
  EXPECT_EQ(broker_->ReadConnections(cookie_, items.Get(), after->Read()), 0u);
  ASSERT_TRUE(after->WaitForCalls(1));
  EXPECT_EQ(after->Calls().at(0).Result(), 0u);
  // No request in this case was given the fixture's client, so a call on it would be a completion
  // gone astray.
  EXPECT_TRUE(client_->Calls().empty());
}

// A system that cannot be found does not widen the search: only the systems that were
// found are searched, and each one that was not comes back as an unresolved row.
TEST_F(BrokerTest, UnknownSystemsAreNotSearchedForAsEverySystem) {
  const client::Variant plant2AndUnknown = client::NameItems({L"PLANT2", L"NOWHERE"});
  // With no system found there must be no query at all. An empty system list searches every
  // system, as the name-filtered case above shows, so passing on the empty result of the lookup
  // would return the connections of both plants.
  const client::Variant unknownOnly = client::NameItems({L"NOWHERE"});
  const client::Variant plant2 = client::NameItems({L"PLANT2"});
  // The expected rows are split in two: those found by the query and those for systems that were
  // not found. The latter carry the system name with "::" after it.
  struct Case {
    const char* name;
    const client::Variant* systems;
    std::function<void()> arrange;
    std::size_t queries;
    std::vector<std::uint32_t> queried;
    std::vector<std::string> found;
    std::vector<std::wstring> unresolved;
  };
  const Case cases[] = {
      {"one known, one unknown", &plant2AndUnknown, [] {}, 1, {kPlant2Id},
       {kPlant2Plc1, kPlant2Scanner, kPlant2Gateway}, {L"NOWHERE::"}},
      {"only an unknown one", &unknownOnly, [] {}, 0, {}, {}, {L"NOWHERE::"}},
      {"unknown ones left out of the lookup", &plant2AndUnknown, [] { Sim().SetUnknownNamesLeftOut(true); }, 1,
       {kPlant2Id}, {kPlant2Plc1, kPlant2Scanner, kPlant2Gateway}, {L"NOWHERE::"}},
      {"the lookup failing", &plant2, [] { Inject(Operation::LookupIdsByName, sim_test::FailResult()); }, 0, {}, {},
       {L"PLANT2::"}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Sim().ClearJournal();
    // Runs after the journal is cleared and before the request, as it sets how the lookup will
    // answer.
    testCase.arrange();
    CaseClient caseClient;
    const client::String filter(L"*");
    EXPECT_EQ(broker_->ReadConnections(cookie_, testCase.systems->Get(), filter.Get(), caseClient->Read()), 0u);
    const std::vector<sim::JournalEntry> queries = Calls(Operation::ReadObjects);
    ASSERT_EQ(queries.size(), testCase.queries);
    // Rows that expect no query have no entry to look at, and index 0 would be out of range.
    if (!queries.empty()) {
      EXPECT_EQ(queries[0].systems, testCase.queried);
    }

    ASSERT_TRUE(caseClient->WaitForCalls(1));
    // The wait above ends at the first completion. Waiting for the runtime as well gives a second
    // one time to arrive before they are counted.
    ASSERT_TRUE(Sim().WaitIdle());
    const std::vector<Completion> calls = caseClient->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Result(), 0u);
    std::vector<std::wstring> names = Wide(testCase.found);
    // The rows found come first and the unresolved ones after them. For one known and one unknown
    // system that is three connections of plant 2 and then L"NOWHERE::", with the codes 0, 0, 0
    // and 0x8000001C.
    names.insert(names.end(), testCase.unresolved.begin(), testCase.unresolved.end());
    EXPECT_EQ(client::Strings(calls[0].At(2)), names);
    std::vector<std::uint32_t> codes(testCase.found.size(), 0);
    codes.insert(codes.end(), testCase.unresolved.size(), 0x8000001Cu);
    EXPECT_EQ(client::Numbers(calls[0].At(5)), codes);
    // Undone in every round, whether or not the row had set it, so that the rows do not depend on
    // their order.
    Sim().SetUnknownNamesLeftOut(false);
    Sim().ClearFaults();
  }
}

// Subscribe returns 0 in both halves, so its result does not tell whether a subscription runs. The
// difference shows on the handle: Unsubscribe gives 0 for the running one and 0x80000008 for the
// other.
TEST_F(BrokerTest, SubscribeHandsOutAHandleEvenWhenTheSubscriptionFailed) {
  const client::Variant items = Connections({kPlant1Plc1});
  IConnectionSourceSubscription* running = nullptr;
  ASSERT_EQ(broker_->Subscribe(cookie_, items.Get(), client_->Notification(), &running), 0u);
  ASSERT_NE(running, nullptr);
  // Checked straight after the call with no wait: Subscribe sets the subscription up on the
  // caller's thread and does not post it.
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 1);
  EXPECT_EQ(running->Unsubscribe(), 0u);
  // The handle came with one reference for the caller, so this release is its last.
  EXPECT_EQ(running->Release(), 0u);

  const client::Variant unknown = client::NameItems({L"PLANT1::Nowhere"});
  IConnectionSourceSubscription* failed = nullptr;
  ASSERT_EQ(broker_->Subscribe(cookie_, unknown.Get(), client_->Notification(), &failed), 0u);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->Unsubscribe(), kNoSubscription);
  EXPECT_EQ(failed->Release(), 0u);
  // The one call belongs to the first half; names that resolve to nothing did not reach the
  // runtime.
  EXPECT_EQ(Calls(Operation::SubscribeTags).size(), 1u);
}

TEST_F(BrokerTest, SubscribeWithoutOutPlaceEndsTheSubscriptionItSetUp) {
  const client::Variant items = Connections({kPlant1Plc1});
  // The items are valid, so the subscription is really set up before the missing out place is
  // reported, and the end that the next line counts has been made when the call returns.
  EXPECT_EQ(broker_->Subscribe(cookie_, items.Get(), client_->Notification(), nullptr), CF_R_INVALID_ARGUMENTS);
  EXPECT_EQ(Calls(Operation::SubscriptionEnd).size(), 1u) << "no client could ever end it";
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(Sim().Counts().activeSubscriptions, 0);
}

// Once the broker's end (on a module thread) has finished, the worker has ended: no callback
// runs afterwards, and what was still queued has been given back.
TEST_F(BrokerTest, LastReleaseStopsTheWorkerFirst) {
  const client::Variant items = Connections({kPlant1Plc1, kPlant2Scanner});
  // Queued quickly one after the other, so that some may still be waiting when the broker goes.
  // How many get their answer depends on timing, hence the upper bound of five below and no exact
  // count.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(broker_->GetConnectionStatus(cookie_, items.Get(), client_->Status()), 0u);
  ReleaseBroker();
  EXPECT_EQ(client_->References(), 1u) << "every command has run or been dropped";
  // Taken after the broker's end has finished; the same count once the runtime is idle shows that
  // no callback came later.
  const std::size_t answered = client_->Calls().size();
  EXPECT_LE(answered, 5u);
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(client_->Calls().size(), answered);
}

}  // namespace
}  // namespace HmiGfx::Testing
