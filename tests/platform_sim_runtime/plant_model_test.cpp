// The plant model behind the runtime: what it accepts, how it numbers connections, and how
// identifiers with element ids find their connection.
#include <gtest/gtest.h>

#include "tests/platform_sim_runtime/fake_replies.h"
#include "tests/support/sim_runtime_fixture.h"

namespace sim_test {
namespace {

using PlantModelTest = SimRuntimeFixture;

sim::ConnectionModel Named(std::uint32_t system, std::uint32_t number, const char* name) {
  sim::ConnectionModel connection;
  connection.system = system;
  connection.number = number;
  connection.name = name;
  return connection;
}

TEST_F(PlantModelTest, RefusesDuplicatesAndNumbersNewConnections) {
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

}  // namespace
}  // namespace sim_test
