// The plant fixture on its own: a plant built in code, a request, a status change seen by a
// subscription, a scripted fault and the runtime's journal.
#include <gtest/gtest.h>

#include "fixture/plant_fixture.h"

using namespace std::chrono_literals;
using namespace vcs_fixture;

TEST(PlantTour, StatusChangesFaultsAndTheJournal) {
  Plant plant;
  plant.AddSystem(1, "PRESS");
  Connection press;
  press.system = "PRESS";
  press.name = "PRESS_PLC";
  press.address = "10.0.1.10";
  plant.AddConnection(press);
  PlantFixture fixture(plant);
  Client client = fixture.Connect();

  // A request and its rows.
  Reply status = client.Status({"PRESS::PRESS_PLC"}).Wait(2s);
  ASSERT_TRUE(status.Succeeded()) << Describe(status);
  EXPECT_EQ(status.Find("PRESS::PRESS_PLC")->status, static_cast<std::uint32_t>(Status::kConnected));

  // A status change, seen by a subscription within two seconds.
  Subscription watch = client.Subscribe({"PRESS::PRESS_PLC"});
  fixture.SetStatus("PRESS::PRESS_PLC", Status::kDisturbed);
  watch.WaitFor("PRESS::PRESS_PLC", Status::kDisturbed, 2s);

  // The runtime fails the next status read; the client gets the failure.
  fixture.InjectFault(Operation::ReadStatus, Fault::Failed(runtime_code::kNotConnected));
  Reply failed = client.Status({"PRESS::PRESS_PLC"}).Wait(2s);
  EXPECT_FALSE(failed.Succeeded());
  EXPECT_NE(CodeName(failed.result), "");

  // What the module asked of the runtime.
  int reads = 0;
  for (const RuntimeCall& call : fixture.Journal()) reads += call.operation == Operation::ReadStatus;
  EXPECT_EQ(reads, 2);

  EXPECT_EQ(fixture.Shutdown(), "");  // everything handed out was given back
}
