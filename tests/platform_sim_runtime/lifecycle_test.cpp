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
