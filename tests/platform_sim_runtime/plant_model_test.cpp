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

// Connections added out of key order (round-robin over systems added out of id order, numbers
// falling in two systems and rising in two) are walked by system id, then number, and each is
// found by name and by identifier after the indices have grown many times. Names that differ
// only where the system name ends are different names; one that spells another's full name is
// refused.
TEST_F(PlantModelTest, ConnectionsAddedOutOfOrderAreWalkedInOrderAndFoundByNameAndIdentifier) {
  constexpr std::uint32_t kPerSystem = 1500;
  Sim().AddSystem({5, "PLANT5"});
  Sim().AddSystem({4, "PLANT4"});
  for (std::uint32_t n = kPerSystem; n >= 1; --n) {
    const std::string name = "N" + std::to_string(n);
    for (const std::uint32_t system : {plant::kPlant2Id, 5u, plant::kPlant1Id, 4u}) {
      const std::uint32_t number = system < 4 ? 100 + n : 100 + kPerSystem - n;
      ASSERT_TRUE(Sim().AddConnection(Named(system, number, name.c_str())).has_value()) << system << " " << n;
    }
  }
  const std::vector<sim::ConnectionModel> all = Sim().Connections();
  ASSERT_EQ(all.size(), 6 + 4 * kPerSystem);
  for (std::size_t i = 1; i < all.size(); ++i) {
    ASSERT_LT(std::pair(all[i - 1].system, all[i - 1].number), std::pair(all[i].system, all[i].number)) << i;
  }
  for (std::uint32_t n = 1; n <= kPerSystem; n += 97) {
    const std::string name = "PLANT2::N" + std::to_string(n);
    ASSERT_EQ(Sim().IdentifierOf(name)->parts(), (Parts6{plant::kPlant2Id, sim::kKindConnection, 100 + n, 0, 0, 0}));
    EXPECT_EQ(Sim().FullNameOf(PerixIdentifierVar({plant::kPlant2Id, sim::kKindConnection, 100 + n, 0, 0, 0})), name);
  }
  EXPECT_FALSE(Sim().IdentifierOf("PLANT2::N0").has_value());
  EXPECT_FALSE(Sim().FullNameOf(PerixIdentifierVar({plant::kPlant2Id, sim::kKindConnection, 100, 0, 0, 0})));

  Sim().AddSystem({7, "A"});
  Sim().AddSystem({8, "A::B"});
  ASSERT_TRUE(Sim().AddConnection(Named(7, 0, "B::C")).has_value());
  EXPECT_FALSE(Sim().AddConnection(Named(8, 0, "C")).has_value()) << "the same full name A::B::C";
  ASSERT_TRUE(Sim().AddConnection(Named(8, 0, "B::C")).has_value());
  EXPECT_EQ(Sim().FindConnection("A::B::C")->system, 7u);
  EXPECT_EQ(Sim().FindConnection("A::B::B::C")->system, 8u);
  EXPECT_FALSE(Sim().FindConnection("A::B").has_value());
}

}  // namespace
}  // namespace sim_test
