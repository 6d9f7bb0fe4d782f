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
  ASSERT_FALSE(Sim().Journal().empty());

  Sim().Reset();
  EXPECT_TRUE(Sim().Systems().empty());
  EXPECT_TRUE(Sim().Connections().empty());
  EXPECT_TRUE(Sim().Journal().empty());
  Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
  EXPECT_NE(connection.get(), nullptr) << "the fault went with Reset";
}

TEST_F(LifecycleTest, TheJournalKeepsTheMostRecentCallsAndCountsTheDroppedOnes) {
  constexpr std::size_t kCapacity = 4096;
  constexpr std::size_t kExtra = 10;
  Sim().ClearJournal();
  for (std::size_t i = 0; i < kCapacity + kExtra; ++i) {
    Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
  }
  Service<Hmi::IName> names(Hmi::IID_IName);  // the newest call, of another kind
  const std::vector<sim::JournalEntry> calls = Sim().Journal();
  ASSERT_EQ(calls.size(), kCapacity);
  EXPECT_EQ(Sim().JournalDropped(), kExtra + 1);
  EXPECT_EQ(calls.back().operation, sim::Operation::GetNameInterface) << "the oldest calls go, the newest stay";

  Sim().ClearJournal();
  EXPECT_TRUE(Sim().Journal().empty());
  EXPECT_EQ(Sim().JournalDropped(), 0u);
}

TEST_F(LifecycleTest, AnEntryWrittenOverADroppedOneKeepsOnlyItsOwnArguments) {
  constexpr std::size_t kCapacity = 4096;
  Service<Hmi::IHmiConnection> connection(Hmi::IID_IHmiConnection);
  FakeReply reply;
  // Every slot first holds arguments: five identifiers (more than an entry keeps in its own
  // room) or an identifier and an address.
  const DynVar five = Ids({plant::kPlant1Plc1, plant::kPlant1Plc1, plant::kPlant1Plc1, plant::kPlant1Plc1,
                           plant::kPlant1Plc1});
  for (std::size_t i = 0; i < kCapacity / 2; ++i) {
    ASSERT_EQ(connection->ReadStatus(five, reply.AsRead()), 0u);
    ASSERT_EQ(connection->WriteAddress(Id(plant::kPlant1Plc1), TextVar("10.0.0.1"), reply.AsWrite()), 0u);
  }
  // Then calls with one identifier and calls without arguments take every slot over.
  const DynVar one = Ids({plant::kPlant1Plc1});
  for (std::size_t i = 0; i < kCapacity / 2; ++i) {
    ASSERT_EQ(connection->ReadStatus(one, reply.AsRead()), 0u);
    Service<Hmi::IHmiConnection> again(Hmi::IID_IHmiConnection);
  }
  ASSERT_TRUE(Sim().WaitIdle(std::chrono::seconds(10)));

  const std::vector<sim::JournalEntry> calls = Sim().Journal();
  ASSERT_EQ(calls.size(), kCapacity);
  std::size_t leftovers = 0;
  for (const sim::JournalEntry& call : calls) {
    const bool read = call.operation == sim::Operation::ReadStatus;
    if (call.identifiers.size() != (read ? 1u : 0u) || !call.text.empty() || call.answeredAfter.has_value() != read) {
      ++leftovers;
    }
  }
  EXPECT_EQ(leftovers, 0u) << "an entry shows arguments or an answer time of the call it replaced";
}

TEST_F(LifecycleTest, ExitWithAnswersSubscriptionsAndHeldRepliesInFlightNeitherHangsNorCrashes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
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
