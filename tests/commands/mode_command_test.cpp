// The mode command, driven as the worker drives it, against the simulated runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "commands/connection_mode_command.h"
#include "platform/foundation/foundation_control.h"
#include "tests/commands/command_fixture.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kFunction = "HmiGfx::CConnectionModeCommand::Execute";
// Decimal, because the U4 lists print codes that way: 0x8000001C becomes "2147483676".
const std::string kNotFound = std::to_string(0x8000001Cu);
const std::string kUnknownObject = std::to_string(sim::kCodeUnknownObject);

// A failure carries its code and three empty variants. Success without rows differs: kNoRows has
// three arrays that are present but hold no elements.
std::vector<std::string> Failure(std::uint32_t code) { return {U4(code), "empty", "empty", "empty"}; }
// Adds no separator, so each case spells out its own punctuation, ": " or " : ".
std::string Traced(const char* text) { return std::string(kFunction) + text; }
const std::vector<std::string> kNoRows = {U4(0), "SREF[]", "STR[]", "U4[]"};

class ModeCommandTest : public CommandFixture {
 protected:
  // The items outlive the command: a temporary passed here lasts until RunMode returns, and Run
  // has released the command by then.
  void RunMode(const CCfVariant& items, std::uint32_t mode) {
    Run(new CConnectionModeCommand(items.Get(), mode, &modeCallback_));
  }
  // Counts both operations, so a call of the wrong kind shows up in cases that expect 0.
  static std::size_t ModeCalls() {
    return Calls(sim::Operation::Disable).size() + Calls(sim::Operation::Enable).size();
  }
};

// Each case injects at most one fault, runs one command and compares the completion, the traces
// and the number of mode calls.
TEST_F(ModeCommandTest, FailureHandling) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<CCfVariant()> items;
    std::uint32_t mode;
    std::vector<std::string> expected;  // empty: no completion at all
    std::vector<std::string> traces;
    std::size_t modeCalls;
  };
  const auto plc1 = [] { return Item(SrefOf(kPlant1Plc1)); };
  // Cases with two problems pin the order of the checks. Mode 2 with only an unknown name still
  // completes with 0 and one row, and mode 2 without the connection service reports CF_R_FAIL, not
  // the invalid mode. Codes take two routes: 0x80118019 from a refused Enable arrives as
  // 0x80000019, but as the result inside an answer it arrives unchanged.
  const Case cases[] = {
      {"items empty", [] {}, [] { return CCfVariant(); }, 1, Failure(CF_R_INVALID_ARGUMENTS), {}, 0},
      {"items of type 8", [] {}, [] { return CCfVariant(1u); }, 1, Failure(CF_R_INVALID_ARGUMENTS), {}, 0},
      {"items resolving to no reference", [] {}, [] { return Item(EmptySref()); }, 1,
       Failure(CF_R_INVALID_ARGUMENTS), {Traced(": Invalid Arguments passed")}, 0},
      {"only an unknown name, mode not tested", [] {}, [] { return Item(SrefOfName(kUnknownConnection)); }, 2,
       {U4(0), "SREF[0.0.0.0.0.0]", "STR[\"PLANT1::Nowhere\"]", "U4[" + kNotFound + "]"}, {}, 0},
      {"connection service missing before the mode is tested",
       [] { Inject(sim::Operation::GetConnectionInterface, sim_test::InterfaceMissing(sim::kCodeNotRunning)); }, plc1,
       2, Failure(CF_R_FAIL), {Traced(": the runtime is not running ")}, 0},
      {"mode 2", [] {}, plc1, 2, Failure(CF_R_INVALID_ARGUMENTS), {Traced(": Invalid Mode passed")}, 0},
      {"Enable refused", [] { Inject(sim::Operation::Enable, sim_test::Refuse(0x80118019u)); }, plc1, 1,
       Failure(0x80000019u), {Traced(": the connection is not established ")}, 1},
      {"Disable refused", [] { Inject(sim::Operation::Disable, sim_test::Refuse(0x8011801Fu)); }, plc1, 0,
       Failure(CF_R_INVALID_ARGUMENTS), {Traced(": access denied ")}, 1},
      {"connection service missing with code 9",
       [] { Inject(sim::Operation::GetConnectionInterface, sim_test::InterfaceMissing(9)); }, plc1, 0,
       Failure(0x80000016u), {Traced(": general runtime failure ")}, 0},
      {"no answer",
       [] {
         // Both lines are needed: the answer is withheld and the wait for it is made to time out.
         // The Enable call itself was made, hence the count of 1.
         Inject(sim::Operation::Enable, sim_test::NeverAnswer());
         norv_standin::TimeOutNextWaits(1);
       },
       plc1, 1, Failure(CF_R_FAIL), {Traced(" : timeout reading connections")}, 1},
      {"answer with a failure result", [] { Inject(sim::Operation::Disable, sim_test::FailResult(0x80118019u)); },
       plc1, 0, Failure(0x80118019u), {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modeCallback_.Clear();
    ClearTraces();
    Sim().ClearJournal();
    // Arranged after the clearing, so the journal and traces hold this case's events alone.
    c.arrange();

    RunMode(c.items(), c.mode);

    if (c.expected.empty()) {
      EXPECT_THAT(modeCallback_.Completions(), IsEmpty());
    } else {
      EXPECT_EQ(OnlyCompletion(modeCallback_), c.expected);
    }
    // Compares the whole list, so an unexpected extra trace fails the case and {} means no trace
    // at all.
    EXPECT_EQ(Traces(), c.traces);
    EXPECT_EQ(ModeCalls(), c.modeCalls);
    // Withheld answers and faults are cleared before the next case, which would otherwise inherit
    // them. If the runtime does not become idle, the assertion leaves the test and the remaining
    // cases do not run.
    ASSERT_TRUE(Sim().WaitIdle());
    Sim().ReleaseUnanswered();
    Sim().ClearFaults();
  }
}

// Rows report failures only, so enabling a known connection completes with 0 and three arrays
// without elements.
TEST_F(ModeCommandTest, EnableAsksTheRuntimeToEnable) {
  RunMode(Item(SrefOf(kPlant1Drive7)), 1);
  EXPECT_EQ(OnlyCompletion(modeCallback_), kNoRows);
  ASSERT_EQ(Calls(sim::Operation::Enable).size(), 1u);
  EXPECT_THAT(Calls(sim::Operation::Enable)[0].identifiers, ElementsAre(IdParts(kPlant1Drive7)));
  EXPECT_THAT(Calls(sim::Operation::Disable), IsEmpty());
  EXPECT_NE(StatusOf(kPlant1Drive7), sim::kStatusDisabled);
}

// Three references are answered in two parts. The unknown ones, first and last, become rows in
// request order, and PLC2 between them adds none.
TEST_F(ModeCommandTest, ErrorEntriesOfSeveralListsBecomeRowsInOrder) {
  Inject(sim::Operation::Disable, sim_test::Parts(2));
  RunMode(Items({SrefOfRef({1, 20, 98, 0, 0, 0}), SrefOf(kPlant1Plc2), SrefOfRef({2, 20, 99, 0, 0, 0})}), 0);
  // An unknown reference keeps its place in the names map with an empty name.
  EXPECT_THAT(OnlyCompletion(modeCallback_),
              ElementsAre(U4(0), "SREF[1.20.98.0.0.0, 2.20.99.0.0.0]", "STR[\"\", \"\"]",
                          "U4[" + kUnknownObject + ", " + kUnknownObject + "]"));
  // PLC2 is disabled although its neighbours failed: an error entry does not undo the rest of the
  // request.
  EXPECT_EQ(StatusOf(kPlant1Plc2), sim::kStatusDisabled);
}

// The client's own failure ends up as exactly one trace; the mode change itself succeeds.
TEST_F(ModeCommandTest, AFailingCallbackIsTraced) {
  modeCallback_.ReturnOnCompletion(0x80000004u);
  RunMode(Item(SrefOf(kPlant1Plc1)), 1);
  EXPECT_THAT(Traces(), ElementsAre("callback IConnectionModeChangeReply::OnConnectionModeChangeComplete returned an "
                                    "error: 0x80000004"));
}

}  // namespace
}  // namespace HmiGfx::Testing
