// Every request operation with a reply, under each fault a later test relies on: how often
// and how the reply is called, on which threads, and that the reply's reference is given back.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>

#include "tests/platform_sim_runtime/fake_replies.h"
#include "tests/support/sim_runtime_fixture.h"

namespace sim_test {
namespace {

using sim::Operation;

// Three identifiers the standard plant has no connection for. A request that names them gets one
// error entry for each, which is how the command cases below reach a known number of entries.
const PerixIdentifierVar kNowhere1({1, 20, 91, 0, 0, 0});
const PerixIdentifierVar kNowhere2({1, 20, 92, 0, 0, 0});
const PerixIdentifierVar kNowhere3({2, 20, 93, 0, 0, 0});

// Works on its own copy of the list, so the known identifiers come first and the three unknown
// ones follow. One known connection becomes a list of four, and only the three unknown ones come
// back as errors.
DynVar WithUnknowns(DynVar list) {
  list.append(kNowhere1);
  list.append(kNowhere2);
  list.append(kNowhere3);
  return list;
}

DynVar Texts(std::initializer_list<const char*> texts) {
  DynVar list;
  for (const char* text : texts) list.append(TextVar(text));
  return list;
}

// A request whose undisturbed answer carries three entries.
struct RequestCase {
  // Ends up in the generated test name, so it has to be unique among the rows and use only
  // letters, digits and underscores.
  const char* label;
  Operation operation;
  // The name under which FakeReply records the answer. Several requests share one: both reads
  // arrive as OnRead and both writes as OnWrite.
  const char* replyOperation;
  // Makes the request and returns the code the call itself gives back. The answer comes separately
  // through the reply, so callers wait for the runtime to be idle before they look at it.
  std::function<std::uint32_t(FakeReply&)> call;
};

// The interface is released as soon as the request has returned, which may be before the answer
// arrives. An answer therefore has to depend on the runtime's own reference on the reply and not
// on the service object.
std::uint32_t Connection(const std::function<std::uint32_t(Hmi::IHmiConnection*)>& call) {
  Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
  return call(connection.get());
}

// The counterpart of Connection for the name service, with the same early release.
std::uint32_t Names(const std::function<std::uint32_t(Hmi::IName*)>& call) {
  Service<Hmi::IName> names(Hmi::IID_IName);
  return call(names.get());
}

// Each test below runs once per row. The arguments are chosen so that the number of entries in the
// answer matches EntriesOf; changing the standard plant or an argument list can break that.
const RequestCase kRequests[] = {
    {"ReadStatus", Operation::ReadStatus, "OnRead",
     [](FakeReply& reply) {
       return Connection([&](Hmi::IHmiConnection* c) {
         // Reads answer with one entry per identifier asked for, so three known connections give
         // three entries.
         return c->ReadStatus(IdsOf({plant::kPlant1Plc1, plant::kPlant1Plc2, plant::kPlant2Gateway}),
                              reply.AsRead());
       });
     }},
    {"ReadDetails", Operation::ReadDetails, "OnRead",
     [](FakeReply& reply) {
       return Connection([&](Hmi::IHmiConnection* c) {
         return c->ReadDetails(IdsOf({plant::kPlant2Scanner, plant::kPlant1Drive7, plant::kPlant2Plc1}),
                               reply.AsRead());
       });
     }},
    {"WriteAddress", Operation::WriteAddress, "OnWrite",
     [](FakeReply& reply) {
       // An unknown connection: the one error entry a write can have.
       return Connection([&](Hmi::IHmiConnection* c) { return c->WriteAddress(kNowhere1, TextVar("1.2.3.4"), reply.AsWrite()); });
     }},
    {"Disable", Operation::Disable, "OnDisable",
     [](FakeReply& reply) {
       return Connection([&](Hmi::IHmiConnection* c) {
         // The known connection is disabled without an entry of its own; the error list holds the
         // three unknown ones.
         return c->Disable(WithUnknowns(IdsOf({plant::kPlant1Plc1})), reply.AsCommand());
       });
     }},
    {"Enable", Operation::Enable, "OnEnable",
     [](FakeReply& reply) {
       return Connection([&](Hmi::IHmiConnection* c) {
         // The drive starts disabled in the standard plant, so enabling it is a real change and
         // adds no error to the three unknown identifiers.
         return c->Enable(WithUnknowns(IdsOf({plant::kPlant1Drive7})), reply.AsCommand());
       });
     }},
    {"WriteParameters", Operation::WriteParameters, "OnWrite",
     [](FakeReply& reply) {
       // Four parameters go out while EntriesOf expects three error entries, so the answer does
       // not simply mirror the input. Adding or removing a parameter here may shift that count.
       MappingVar parameters;
       parameters.setAt(TextVar("ip"), TextVar("192.168.1.99"));
       parameters.setAt(TextVar("baud"), TextVar("9600"));
       parameters.setAt(TextVar("parity"), TextVar("even"));
       parameters.setAt(TextVar("stop"), TextVar("1"));
       return Connection([&](Hmi::IHmiConnection* c) {
         return c->WriteParameters(IdOf(plant::kPlant1Plc1), parameters, reply.AsWrite());
       });
     }},
    {"LookupIdsByName", Operation::LookupIdsByName, "OnNameIds",
     [](FakeReply& reply) {
       return Names([&](Hmi::IName* n) {
         DynVar kinds;
         // Filled to the same length as the list of names below; keep the loop bound in step with
         // it.
         for (int i = 0; i < 3; ++i) kinds.append(UIntegerVar(34));
         // The unknown name is answered too, with the null identifier.
         return n->LookupIdsByName(Texts({plant::kPlant1Plc1, plant::kUnknownConnection, "PLANT2::"}), kinds,
                                   reply.AsName());
       });
     }},
    {"ReadObjects", Operation::ReadObjects, "OnObjects",
     [](FakeReply& reply) {
       return Names([&](Hmi::IName* n) {
         DynVar kinds;
         kinds.append(UIntegerVar(34));
         DynVar identifiers;
         identifiers.append(PerixIdentifierVar());
         // The pattern has to match exactly three objects of the standard plant. One more
         // connection whose name begins with PLC would make this answer longer than EntriesOf
         // says.
         return n->ReadObjects(DynVar(), Texts({"PLC*"}), kinds, identifiers, TextVar(), 1033, 2, 1, Texts({"%Name"}),
                               reply.AsName());
       });
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages
// instead of the raw bytes of the struct, so it has to stay in the namespace of RequestCase.
void PrintTo(const RequestCase& request, std::ostream* out) { *out << request.label; }

// A write of an address names a single connection and so can fail in one entry at most; the other
// requests are set up for three.
std::size_t EntriesOf(const RequestCase& request) { return request.operation == Operation::WriteAddress ? 1 : 3; }

class RequestFaultsTest : public SimRuntimeFixture, public ::testing::WithParamInterface<RequestCase> {
 protected:
  std::uint32_t Call(FakeReply& reply) { return GetParam().call(reply); }
  // This one-argument overload hides the inherited one that takes an operation, so the base class
  // has to be named for the call to compile.
  void Inject(const sim::Fault& fault) { SimRuntimeFixture::Inject(GetParam().operation, fault); }

  // All entries of an undisturbed answer, taken from a first call.
  std::vector<Parts6> UndisturbedEntries() {
    // Has to run before a fault is injected, since a fault that is not sticky is used up by the
    // next call of its operation. The wait also keeps the local reply alive until the runtime has
    // let go of it.
    FakeReply reply;
    EXPECT_EQ(Call(reply), 0u);
    EXPECT_TRUE(Sim().WaitIdle());
    const std::vector<ReceivedCall> calls = reply.Calls();
    // Anything but a single call yields an empty list. The checks above do not stop the test
    // because the fatal macros cannot be used in a function that returns a value.
    return calls.size() == 1 ? calls[0].identifiers : std::vector<Parts6>{};
  }

  // Runs before the next request is made in the same test: a fresh plant, as every call may change it.
  void FreshPlant() {
    // A first Disable, for example, leaves its connection disabled for the second. The reset also
    // empties the journal, so tests that made a preparatory call can still expect one entry
    // afterwards.
    Sim().Reset();
    BuildStandardPlant(Sim());
  }
};

TEST_P(RequestFaultsTest, AnswersOnceOnARuntimeThreadAndGivesTheReplyBack) {
  FakeReply reply;
  ASSERT_EQ(Call(reply), 0u);
  // Has to come before the calls are read, and before the reply goes out of scope, because its
  // destructor fails the test if a reference is still held.
  ASSERT_TRUE(Sim().WaitIdle());

  const std::vector<ReceivedCall> calls = reply.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].operation, GetParam().replyOperation);
  EXPECT_EQ(calls[0].result, 0u);
  EXPECT_EQ(calls[0].moreFollows, 0u);
  EXPECT_FALSE(calls[0].nullList);
  EXPECT_EQ(calls[0].identifiers.size(), EntriesOf(GetParam()));
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
  EXPECT_TRUE(calls[0].onRuntimeThread);
  // The fake starts at zero and the test takes no reference, so zero means that the runtime gave
  // back what it took.
  EXPECT_EQ(reply.References(), 0u);

  const std::vector<sim::JournalEntry> journal = Calls(GetParam().operation);
  ASSERT_EQ(journal.size(), 1u);
  // The journal keeps the code the call returned, which is separate from the result the reply
  // receives.
  EXPECT_EQ(journal[0].result, 0u);
}

// Lists that claim more or fewer entries than they hold still hold every entry once, in
// order, over the parts; the journal says whether the request played the fault (a name
// lookup's lists carry no count, so it does not).
TEST_P(RequestFaultsTest, AnnounceFaultsClaimOtherCountsOverEveryEntry) {
  using Kind = sim::Fault::Kind;
  struct Case {
    Kind kind;
    std::uint32_t parts;
    // Added to or taken from the true number of entries, not the claimed count itself.
    std::uint32_t announce;
    std::uint32_t claimedBy3;  // what a part of three entries claims (one of one entry: claimedBy1)
    std::uint32_t claimedBy1;
  };
  // The claim stops at the ends of the 32-bit range instead of wrapping. Three entries plus 5
  // claim 8, and plus 0xFFFFFFFF they claim 0xFFFFFFFF, not 2. Three entries less 2 claim 1, while
  // one entry less 2 claims 0.
  const Case cases[] = {
      {Kind::kAnnounceMore, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {Kind::kAnnounceMore, 1, 5, 8, 6},
      {Kind::kAnnounceFewer, 1, 0xFFFFFFFFu, 0, 0},
      {Kind::kAnnounceFewer, 1, 2, 1, 0},
  };
  const bool counts = GetParam().operation != Operation::LookupIdsByName;
  const std::vector<Parts6> all = UndisturbedEntries();
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(sim::FaultKindName(testCase.kind)) + " " + std::to_string(testCase.announce));
    FreshPlant();
    sim::Fault fault;
    fault.kind = testCase.kind;
    fault.parts = testCase.parts;
    fault.announce = testCase.announce;
    Inject(fault);
    FakeReply reply;
    ASSERT_EQ(Call(reply), 0u);
    ASSERT_TRUE(Sim().WaitIdle());
    const std::vector<ReceivedCall> calls = reply.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The identifiers are compared in full, so a wrong claim may neither cut the walk short nor
    // add entries to it.
    EXPECT_EQ(calls[0].identifiers, all);
    if (counts) {
      // The single-entry column applies to WriteAddress, the one request whose undisturbed answer
      // has one entry.
      EXPECT_EQ(calls[0].announced, all.size() == 1 ? testCase.claimedBy1 : testCase.claimedBy3);
    }
    const std::vector<sim::JournalEntry> journal = Calls(GetParam().operation);
    ASSERT_EQ(journal.size(), 1u);
    // A name lookup is answered as usual with the fault injected, and its journal entry then shows
    // no played fault.
    EXPECT_EQ(journal[0].played.has_value(), counts);
  }
  FreshPlant();
  // The amount is left unset here, and the parts then claim 0xFFFFFFFF, as checked below.
  sim::Fault split;
  split.kind = Kind::kAnnounceMore;
  split.parts = 3;
  Inject(split);
  FakeReply reply;
  ASSERT_EQ(Call(reply), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  const std::vector<ReceivedCall> calls = reply.Calls();
  // A name lookup skips the fault as a whole, its split into parts included, and so still answers
  // in one call.
  ASSERT_EQ(calls.size(), counts ? 3u : 1u);
  std::vector<Parts6> received;
  for (const ReceivedCall& call : calls) {
    received.insert(received.end(), call.identifiers.begin(), call.identifiers.end());
    if (counts) {
      // Holds for parts without entries too: the one entry of WriteAddress spread over three parts
      // leaves two of them empty.
      EXPECT_EQ(call.announced, 0xFFFFFFFFu);
    }
  }
  EXPECT_EQ(received, all);
}

// With the end at the claimed count, a list that claims more holds every entry and then none
// before its end; one that claims fewer ends after that many.
TEST_P(RequestFaultsTest, AnnounceFaultsWithTheEndAtTheClaimedCount) {
  if (GetParam().operation == Operation::LookupIdsByName) GTEST_SKIP() << "its lists carry no count";
  using Kind = sim::Fault::Kind;
  const std::vector<Parts6> all = UndisturbedEntries();
  // The expectation for fewer entries steps back from the end of this list, which would be
  // undefined on an empty one.
  ASSERT_FALSE(all.empty());
  for (const Kind kind : {Kind::kAnnounceMore, Kind::kAnnounceFewer}) {
    SCOPED_TRACE(sim::FaultKindName(kind));
    FreshPlant();
    sim::Fault fault;
    fault.kind = kind;
    fault.parts = 1;
    // With three entries the claim is 4 or 2, and with the single entry of WriteAddress it is 2 or
    // 0.
    fault.announce = 1;
    fault.endAtClaim = true;
    Inject(fault);
    FakeReply reply;
    ASSERT_EQ(Call(reply), 0u);
    ASSERT_TRUE(Sim().WaitIdle());
    const std::vector<ReceivedCall> calls = reply.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const bool more = kind == Kind::kAnnounceMore;
    // Claiming 4 over three entries makes the walk ask for a fourth that is not there, so it stops
    // before the list's end. Claiming 2 ends the walk normally after the second entry.
    EXPECT_EQ(calls[0].endReached, !more);
    EXPECT_EQ(calls[0].identifiers, more ? all : std::vector<Parts6>(all.begin(), all.end() - 1));
  }
}

TEST_P(RequestFaultsTest, RefusedCallReturnsItsCodeAndNeverCallsTheReply) {
  Inject(Refuse(sim::kCodeAccessDenied));
  FakeReply refused;
  // A refusal is the return value of the call, so the caller learns of it at once and has no
  // answer to wait for.
  EXPECT_EQ(Call(refused), sim::kCodeAccessDenied);
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_TRUE(refused.Calls().empty());
  EXPECT_EQ(refused.References(), 0u);
  // Refused calls are journaled as well, with the code they returned.
  ASSERT_EQ(Calls(GetParam().operation).size(), 1u);
  EXPECT_EQ(Calls(GetParam().operation)[0].result, sim::kCodeAccessDenied);

  // The fault was for that call only.
  FakeReply answered;
  EXPECT_EQ(Call(answered), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(answered.Calls().size(), 1u);
}

TEST_P(RequestFaultsTest, FailResultAnswersOnceWithTheCodeAndAnEmptyList) {
  Inject(FailResult(sim::kCodeNotConnected));
  FakeReply reply;
  // The call itself succeeds; the code arrives only in the result of the answer. This is the
  // difference from a refusal.
  ASSERT_EQ(Call(reply), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  const std::vector<ReceivedCall> calls = reply.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].result, sim::kCodeNotConnected);
  EXPECT_FALSE(calls[0].nullList);
  EXPECT_TRUE(calls[0].identifiers.empty());
  EXPECT_EQ(calls[0].moreFollows, 0u);
}

TEST_P(RequestFaultsTest, NullListAnswersOnceWithoutAList) {
  Inject(NullList());
  FakeReply reply;
  ASSERT_EQ(Call(reply), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  const std::vector<ReceivedCall> calls = reply.Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The result still reports success, so a caller cannot tell from the code that the list is
  // missing.
  EXPECT_EQ(calls[0].result, 0u);
  EXPECT_TRUE(calls[0].nullList);
  EXPECT_EQ(calls[0].moreFollows, 0u);
}

TEST_P(RequestFaultsTest, PartsSplitTheEntriesInOrderWithMoreFollowsOnAllButTheLast) {
  const std::vector<Parts6> whole = UndisturbedEntries();
  ASSERT_EQ(whole.size(), EntriesOf(GetParam()));
  // Three entries in two parts leave neither the count per part nor an even split fixed; only the
  // joined order is checked. Five parts of three entries still mean five calls.
  for (std::uint32_t parts : {2u, 5u}) {  // 5: more parts than entries, some of them empty
    SCOPED_TRACE(parts);
    FreshPlant();
    Inject(Parts(parts));
    FakeReply reply;
    ASSERT_EQ(Call(reply), 0u);
    ASSERT_TRUE(Sim().WaitIdle());
    const std::vector<ReceivedCall> calls = reply.Calls();
    ASSERT_EQ(calls.size(), parts);
    std::vector<Parts6> joined;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      // The flag is set on empty parts as well, as long as another part follows.
      EXPECT_EQ(calls[i].moreFollows != 0, i + 1 < calls.size()) << "part " << i;
      EXPECT_FALSE(calls[i].overlapped);
      joined.insert(joined.end(), calls[i].identifiers.begin(), calls[i].identifiers.end());
    }
    EXPECT_EQ(joined, whole);
  }
}

TEST_P(RequestFaultsTest, PartsFromThreadsComeOneAfterAnotherEachFromAnotherThread) {
  const std::vector<Parts6> whole = UndisturbedEntries();
  FreshPlant();
  Inject(PartsFromThreads(3));
  FakeReply reply;
  // Each call lingers for up to 30 ms waiting for another to begin, so a part sent too early is
  // recorded as an overlap instead of slipping by unnoticed.
  reply.DwellInCalls(std::chrono::milliseconds(30));
  ASSERT_EQ(Call(reply), 0u);
  ASSERT_TRUE(Sim().WaitIdle());

  const std::vector<ReceivedCall> calls = reply.Calls();
  ASSERT_EQ(calls.size(), 3u);
  std::set<std::thread::id> threads;
  std::vector<Parts6> joined;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_FALSE(calls[i].overlapped) << "part " << i << " began before the one before it returned";
    EXPECT_TRUE(calls[i].onRuntimeThread);
    EXPECT_EQ(calls[i].moreFollows != 0, i + 1 < calls.size());
    threads.insert(calls[i].thread);
    joined.insert(joined.end(), calls[i].identifiers.begin(), calls[i].identifiers.end());
  }
  // A set keeps equal thread ids once, so three members mean that no two parts shared a thread.
  EXPECT_EQ(threads.size(), 3u);
  EXPECT_EQ(joined, whole);
}

TEST_P(RequestFaultsTest, NeverAnswerKeepsTheReplyUntilTheRuntimeLetsItGo) {
  Inject(NeverAnswer());
  FakeReply reply;
  ASSERT_EQ(Call(reply), 0u);
  EXPECT_TRUE(Sim().WaitIdle()) << "a never-answered request is not pending";
  // The runtime keeps its reference although it is idle, so a successful WaitIdle alone does not
  // mean that a reply may be destroyed.
  EXPECT_EQ(reply.References(), 1u);
  EXPECT_EQ(Sim().Counts().heldReplies, 1);

  // Needed before the reply goes out of scope. It gives back the reference without calling the
  // reply, as the last check shows.
  Sim().ReleaseUnanswered();
  EXPECT_EQ(reply.References(), 0u);
  EXPECT_EQ(Sim().Counts().heldReplies, 0);
  EXPECT_TRUE(reply.Calls().empty());
}

TEST_P(RequestFaultsTest, LateAnswerArrivesAndResetDropsOneStillPending) {
  Inject(Late(std::chrono::milliseconds(20)));
  FakeReply late;
  ASSERT_EQ(Call(late), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_EQ(late.Calls().size(), 1u);

  // An hour is far beyond the run of the test, so the answer is surely still pending at the reset.
  // Waiting for idle here would mean waiting for that answer.
  Inject(Late(std::chrono::hours(1)));
  FakeReply dropped;
  ASSERT_EQ(Call(dropped), 0u);
  EXPECT_GE(Sim().Counts().pendingAnswers, 1);
  EXPECT_EQ(dropped.References(), 1u);
  Sim().Reset();
  // Checked without a wait: the reference has been given back by the time Reset returns.
  EXPECT_EQ(dropped.References(), 0u);
  EXPECT_EQ(Sim().Counts().pendingAnswers, 0);
  EXPECT_TRUE(dropped.Calls().empty());
}

TEST_P(RequestFaultsTest, StickyFaultAppliesToEveryCallUntilCleared) {
  // Refuse without an argument uses the invalid-argument code that both calls below expect.
  Inject(Sticky(Refuse()));
  FakeReply first;
  FakeReply second;
  // Two calls are needed, because a fault meant for one call would also pass the first check.
  EXPECT_EQ(Call(first), sim::kCodeInvalidArgument);
  EXPECT_EQ(Call(second), sim::kCodeInvalidArgument);
  Sim().ClearFaults();
  FakeReply third;
  EXPECT_EQ(Call(third), 0u);
  ASSERT_TRUE(Sim().WaitIdle());
  EXPECT_TRUE(first.Calls().empty());
  EXPECT_TRUE(second.Calls().empty());
  EXPECT_EQ(third.Calls().size(), 1u);
}

TEST_P(RequestFaultsTest, NullReplyIsRefusedWithInvalidPointer) {
  // The services are called directly because the calls in the table pass on a reply that exists.
  // Both are fetched although each row uses only one.
  Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
  Service<Hmi::IName> names(Hmi::IID_IName);
  const DynVar ids = Ids({plant::kPlant1Plc1});
  std::uint32_t result = 0;
  // ReadObjects is the default branch, so an operation newly added to the table needs its own case
  // here or it would test ReadObjects again.
  switch (GetParam().operation) {
    case Operation::ReadStatus: result = connection->ReadStatus(ids, nullptr); break;
    case Operation::ReadDetails: result = connection->ReadDetails(ids, nullptr); break;
    case Operation::WriteAddress: result = connection->WriteAddress(Id(plant::kPlant1Plc1), TextVar("x"), nullptr); break;
    case Operation::Disable: result = connection->Disable(ids, nullptr); break;
    case Operation::Enable: result = connection->Enable(ids, nullptr); break;
    case Operation::WriteParameters: result = connection->WriteParameters(Id(plant::kPlant1Plc1), MappingVar(), nullptr); break;
    case Operation::LookupIdsByName: result = names->LookupIdsByName(Texts({"A"}), DynVar(), nullptr); break;
    default: result = names->ReadObjects(DynVar(), Texts({"*"}), DynVar(), DynVar(), TextVar(), 1033, 2, 1, DynVar(), nullptr);
  }
  EXPECT_EQ(result, sim::kCodeInvalidPointer);
}

// The label becomes the last part of the test name, as in
// AllRequests/RequestFaultsTest.NullListAnswersOnceWithoutAList/ReadStatus, which allows a filter
// to pick one request.
INSTANTIATE_TEST_SUITE_P(AllRequests, RequestFaultsTest, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace sim_test
