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

sim::ConnectionModel Named(std::uint32_t system, std::uint32_t number, const char* name) {
  sim::ConnectionModel connection;
  connection.system = system;
  connection.number = number;
  connection.name = name;
  return connection;
}

TEST_F(LifecycleTest, ModelRefusesDuplicatesAndNumbersNewConnections) {
  EXPECT_FALSE(Sim().AddConnection(Named(plant::kPlant1Id, 0, "PLC1")).has_value()) << "full name taken";
  EXPECT_FALSE(Sim().AddConnection(Named(plant::kPlant1Id, 2, "Other")).has_value()) << "number taken";
  EXPECT_FALSE(Sim().AddConnection(Named(9, 0, "Orphan")).has_value()) << "no such system";
  const std::optional<PerixIdentifierVar> added = Sim().AddConnection(Named(plant::kPlant2Id, 0, "Robot"));
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(added->parts(), (Parts6{plant::kPlant2Id, sim::kKindConnection, 4, 0, 0, 0}));
  PerixIdentifierVar withElement = *added;
  withElement.setElementID(sim::kElementStatus);
  EXPECT_EQ(Sim().FullNameOf(withElement), std::optional<std::string>("PLANT2::Robot"));
  EXPECT_EQ(StatusOf(plant::kPlant1Drive7), sim::kStatusDisabled) << "a disabled connection starts disabled";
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
