// Reset back to an empty runtime, and a process that exits with work still in flight.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform_sim_runtime/fake_replies.h"
#include "tests/support/sim_runtime_fixture.h"

namespace sim_test {
namespace {

using LifecycleTest = SimRuntimeFixture;

TEST_F(LifecycleTest, ResetEmptiesTheModelAndClearsFaultsAndJournal) {
  Inject(sim::Operation::GetConnectionInterface, Sticky(InterfaceNull()));
  { Service<Hmi::IHmiConnection> missing(Hmi::IID_IHmiConnection); }
  // Makes sure there is something to clear, as the empty journal expected after Reset would
  // otherwise prove nothing.
  ASSERT_FALSE(Sim().Journal().empty());

  Sim().Reset();
  EXPECT_TRUE(Sim().Systems().empty());
  EXPECT_TRUE(Sim().Connections().empty());
  EXPECT_TRUE(Sim().Journal().empty());
  // Comes after the journal check because obtaining an interface is itself journaled. It also
  // shows that the service is available while no plant is modelled.
  Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
  EXPECT_NE(connection.get(), nullptr) << "the fault went with Reset";
}

TEST_F(LifecycleTest, TheJournalKeepsTheMostRecentCallsAndCountsTheDroppedOnes) {
  // Has to equal the number of entries the runtime's journal keeps, or the size and dropped counts
  // below no longer fit.
  constexpr std::size_t kCapacity = 4096;
  constexpr std::size_t kExtra = 10;
  // Starts from an empty journal, so that the dropped count depends only on the calls made here.
  Sim().ClearJournal();
  for (std::size_t i = 0; i < kCapacity + kExtra; ++i) {
    Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
  }
  Service<Hmi::IName> names(Hmi::IID_IName);  // the newest call, of another kind
  const std::vector<sim::JournalEntry> calls = Sim().Journal();
  ASSERT_EQ(calls.size(), kCapacity);
  // 4096 + 10 connection calls and one name call make 4107, of which 4096 stay and 11 are dropped.
  EXPECT_EQ(Sim().JournalDropped(), kExtra + 1);
  EXPECT_EQ(calls.back().operation, sim::Operation::GetNameInterface) << "the oldest calls go, the newest stay";

  Sim().ClearJournal();
  EXPECT_TRUE(Sim().Journal().empty());
  EXPECT_EQ(Sim().JournalDropped(), 0u);
}

TEST_F(LifecycleTest, AnEntryWrittenOverADroppedOneKeepsOnlyItsOwnArguments) {
  constexpr std::size_t kCapacity = 4096;
  Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
  Service<Hmi::IName> names(Hmi::IID_IName);
  FakeReply reply;
  const auto list = [](std::size_t count, auto item) {
    DynVar values;
    for (std::size_t i = 0; i < count; ++i) values.append(item);
    return values;
  };
  // Every slot first holds arguments: five identifiers, five names and kinds (more than an
  // entry keeps in its own room) or an identifier and an address.
  const DynVar fiveIds = list(5, Id(plant::kPlant1Plc1));
  const DynVar fiveNames = list(5, TextVar(plant::kPlant1Plc1));
  const DynVar fiveKinds = list(5, UIntegerVar(sim::kKindConnection));
  // 4096 / 3 + 1 gives 1366 rounds of three calls, 4098 in total, which is enough to fill every
  // slot at least once.
  for (std::size_t i = 0; i < kCapacity / 3 + 1; ++i) {
    ASSERT_EQ(connection->ReadStatus(fiveIds, reply.AsRead()), 0u);
    ASSERT_EQ(connection->WriteAddress(Id(plant::kPlant1Plc1), TextVar("10.0.0.1"), reply.AsWrite()), 0u);
    ASSERT_EQ(names->LookupIdsByName(fiveNames, fiveKinds, reply.AsName()), 0u);
  }
  // Then calls with one identifier, one name and none take every slot over.
  const DynVar oneId = list(1, Id(plant::kPlant1Plc1));
  const DynVar oneName = list(1, TextVar(plant::kPlant1Plc2));
  const DynVar oneKind = list(1, UIntegerVar(sim::kKindConnection));
  // 1024 rounds of four journaled calls make exactly 4096, so no entry of the first phase is left.
  // Adding or removing a call in this loop breaks that sum.
  for (std::size_t i = 0; i < kCapacity / 4; ++i) {
    ASSERT_EQ(connection->ReadStatus(oneId, reply.AsRead()), 0u);
    ASSERT_EQ(names->LookupIdsByName(oneName, oneKind, reply.AsName()), 0u);
    Service<Hmi::IHmiConnection> again(Hmi::IID_IHmiConnection);
    Service<Hmi::IName> other(Hmi::IID_IName);
  }
  // Answer times are filled in when the answers go out, so the journal is read only after all of
  // them have been delivered.
  ASSERT_TRUE(Sim().WaitIdle(std::chrono::seconds(10)));

  const std::vector<sim::JournalEntry> calls = Sim().Journal();
  ASSERT_EQ(calls.size(), kCapacity);
  const std::vector<std::string> expectedNames{plant::kPlant1Plc2};
  const std::vector<std::uint32_t> expectedKinds{sim::kKindConnection};
  // Mismatches are counted so that a failure gives one message instead of up to 4096.
  std::size_t leftovers = 0;
  for (const sim::JournalEntry& call : calls) {
    const bool read = call.operation == sim::Operation::ReadStatus;
    const bool lookup = call.operation == sim::Operation::LookupIdsByName;
    // The two interface calls of each round return their result directly and get no reply, so
    // their entries must show no answer time.
    const bool answered = read || lookup;
    // A status read may show one identifier, a lookup one name and one kind, and an interface call
    // none of these. Text must be empty throughout, since only the overwritten WriteAddress
    // entries had an address.
    if (call.identifiers.size() != (read ? 1u : 0u) || !call.text.empty() ||
        call.names != (lookup ? expectedNames : std::vector<std::string>{}) ||
        call.kinds != (lookup ? expectedKinds : std::vector<std::uint32_t>{}) ||
        call.answeredAfter.has_value() != answered) {
      ++leftovers;
    }
  }
  EXPECT_EQ(leftovers, 0u) << "an entry shows arguments or an answer time of the call it replaced";
}

TEST_F(LifecycleTest, ExitWithAnswersSubscriptionsAndHeldRepliesInFlightNeitherHangsNorCrashes) {
  // This style runs the child as a fresh process that repeats the test up to the statement; a
  // plain fork would copy only the calling thread and lose the runtime's threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child leaves one read unanswered, one due in an hour and one live subscription. Each fault
  // is injected just before the request it is meant for, and the wait lets the sink receive two
  // calls before the exit. std::exit skips the destructors of local objects, so the services are
  // still held too. Code 7 tells this exit from a crash or an ordinary test result.
  EXPECT_EXIT(
      {
        // Leaked on purpose: the process ends while the runtime still holds them.
        auto* parked = new FakeReply();
        auto* late = new FakeReply();
        auto* sink = new FakeSink();
        Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
        Service<Hmi::ITagValue> tags(Hmi::IID_ITagValue);
        Inject(sim::Operation::ReadStatus, NeverAnswer());
        connection->ReadStatus(Ids({plant::kPlant1Plc1}), parked->AsRead());
        Inject(sim::Operation::ReadDetails, Late(std::chrono::hours(1)));
        connection->ReadDetails(Ids({plant::kPlant1Plc1}), late->AsRead());
        tags->SubscribeTags(Ids({plant::kPlant1Plc1}), sink);
        sink->WaitForCalls(2);
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace sim_test
