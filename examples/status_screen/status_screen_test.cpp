// The status screen against the simulated plant: what it shows, how fast it reacts to a
// connection's change, and how it reports the runtime's failures.
#include <gtest/gtest.h>

#include <optional>

#include "fixture/plant_fixture.h"
#include "status_screen.h"

namespace {

using namespace std::chrono_literals;
using status_screen::Colour;
using status_screen::StatusScreen;
using vcs_fixture::Status;

class StatusScreenTest : public ::testing::Test {
 protected:
  explicit StatusScreenTest(vcs_fixture::Plant plant = vcs_fixture::Plant::FromFile(EXAMPLE_PLANT_FILE))
      : plant_(plant) {
    HmiGfx::IConnectionSource* source = plant_.CreateConnectionSource("status screen");
    screen_.emplace(source);
    source->Release();  // the screen holds its own
  }

  void TearDown() override {
    screen_.reset();
    EXPECT_EQ(plant_.Shutdown(), "");  // the screen gave back everything it took
  }

  // Waits until the screen shows the colour; a failure shows the whole screen.
  void ExpectColourWithin(const std::string& connection, Colour colour, std::chrono::milliseconds limit) {
    vcs_fixture::WaitUntil([&] { return screen_->ColourOf(connection) == colour; }, limit,
                           [&] { return connection + " " + ColourName(colour) + " awaited; shown: " + screen_->Describe(); });
  }

  vcs_fixture::PlantFixture plant_;
  std::optional<StatusScreen> screen_;
};

TEST_F(StatusScreenTest, ShowsTheMatchingConnectionsInTheirColours) {
  ASSERT_EQ(screen_->Show("PRESS", "PRESS_*"), "");
  EXPECT_EQ(screen_->Connections(), (std::vector<std::string>{"PRESS::PRESS_PLC", "PRESS::PRESS_ROBOT"}));
  ExpectColourWithin("PRESS::PRESS_PLC", Colour::kGreen, 2s);
  ExpectColourWithin("PRESS::PRESS_ROBOT", Colour::kYellow, 2s);
  EXPECT_TRUE(screen_->Alarms().empty());
}

TEST_F(StatusScreenTest, TurnsRedWithinTwoSecondsOfADisturbanceAndRaisesOneAlarm) {
  ASSERT_EQ(screen_->Show("PRESS", "*"), "");
  ExpectColourWithin("PRESS::PRESS_PLC", Colour::kGreen, 2s);

  plant_.SetStatus("PRESS::PRESS_PLC", Status::kDisturbed);
  ExpectColourWithin("PRESS::PRESS_PLC", Colour::kRed, 2s);
  plant_.SetStatus("PRESS::PRESS_PLC", Status::kConnected);
  ExpectColourWithin("PRESS::PRESS_PLC", Colour::kGreen, 2s);
  plant_.SetStatus("PRESS::SCALE", Status::kDisturbed);
  ExpectColourWithin("PRESS::SCALE", Colour::kRed, 2s);

  EXPECT_EQ(screen_->Alarms(), (std::vector<std::string>{"PRESS::PRESS_PLC", "PRESS::SCALE"}));
}

TEST_F(StatusScreenTest, IgnoresChangesOfConnectionsItDoesNotShow) {
  ASSERT_EQ(screen_->Show("PRESS", "PRESS_PLC"), "");
  ExpectColourWithin("PRESS::PRESS_PLC", Colour::kGreen, 2s);
  plant_.SetStatus("PAINT::PAINT_PLC", Status::kDisturbed);
  plant_.SetStatus("PRESS::PRESS_PLC", Status::kConnecting);  // a change it shows, after the other
  ExpectColourWithin("PRESS::PRESS_PLC", Colour::kYellow, 2s);
  EXPECT_EQ(screen_->Connections(), std::vector<std::string>{"PRESS::PRESS_PLC"});
  EXPECT_TRUE(screen_->Alarms().empty());
}

TEST_F(StatusScreenTest, ReportsAFindTheRuntimeFails) {
  plant_.InjectFault(vcs_fixture::Operation::ReadObjects, vcs_fixture::Fault::Failed());
  const std::string error = screen_->Show("PRESS", "*");
  EXPECT_NE(error.find("find failed"), std::string::npos) << error;
  EXPECT_TRUE(screen_->Connections().empty());
}

TEST_F(StatusScreenTest, WaitsForALateFindAndSubscribesToWhatItFound) {
  plant_.InjectFault(vcs_fixture::Operation::ReadObjects, vcs_fixture::Fault::Late(300ms));
  ASSERT_EQ(screen_->Show("PRESS", "SCALE"), "");
  ExpectColourWithin("PRESS::SCALE", Colour::kGreen, 2s);
  // The runtime saw one search and one subscription of the connection found.
  std::vector<std::string> subscribed;
  for (const vcs_fixture::RuntimeCall& call : plant_.Journal()) {
    if (call.operation == vcs_fixture::Operation::SubscribeTags) subscribed = call.connections;
  }
  EXPECT_EQ(subscribed, std::vector<std::string>{"PRESS::SCALE"});
}

// A plant built in code, for a case no plant file needs to hold.
class EmptySystemTest : public StatusScreenTest {
 protected:
  EmptySystemTest() : StatusScreenTest(vcs_fixture::Plant().AddSystem(7, "SPARE")) {}
};

TEST_F(EmptySystemTest, SaysThatNothingMatches) {
  EXPECT_EQ(screen_->Show("SPARE", "*"), "no connection of SPARE matches *");
}

}  // namespace
