// The status command, driven as the worker drives it, against the simulated runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "commands/connection_status_command.h"
#include "platform/foundation/foundation_control.h"
#include "tests/commands/command_fixture.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kFunction = "HmiGfx::CConnectionStatusCommand::Execute";
// Written in decimal because array elements are described through std::to_string: 0x8000001C
// appears as 2147483676.
const std::string kNotFound = std::to_string(0x8000001Cu);

// A failed completion still carries five values: the result code, then four empty variants where a
// success has references, names, statuses and codes.
std::vector<std::string> Failure(std::uint32_t code) { return {U4(code), "empty", "empty", "empty", "empty"}; }
// The text is appended with nothing in between, so each row supplies its own separator; the
// timeout row needs the space before its colon.
std::string Traced(const char* text) { return std::string(kFunction) + text; }

class StatusCommandTest : public CommandFixture {
 protected:
  void RunStatus(const CCfVariant& items) { Run(new CConnectionStatusCommand(items.Get(), &statusCallback_)); }
};

TEST_F(StatusCommandTest, FailureHandling) {
  // One row per way to fail. The fault is arranged first and the items are built after it, both
  // inside the row's own iteration.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<CCfVariant()> items;
    std::vector<std::string> expected;
    std::vector<std::string> traces;
    // Number of ReadStatus calls the runtime must see: 0 where the command gives up before asking,
    // 1 where the call was made, even if it was refused or never answered.
    std::size_t runtimeReads;
  };
  // A connection the plant knows, so the rows using it can fail only through the fault they
  // arrange.
  const auto plc1 = [] { return Item(SrefOf(kPlant1Plc1)); };
  const Case cases[] = {
      {"items empty", [] {}, [] { return CCfVariant(); }, Failure(CF_R_INVALID_ARGUMENTS), {}, 0},
      {"items of type 8", [] {}, [] { return CCfVariant(5u); }, Failure(CF_R_INVALID_ARGUMENTS), {}, 0},
      {"items an array of variants",
       [] {},
       [] {
         // A real array, but its elements are variants and not SREFs, so being an array is not
         // enough to be accepted.
         CCfSafeArray array(CF_VT_VARIANT, 1, 1, 0);
         CCfVariant items;
         items.AttachArray(array);
         return items;
       },
       Failure(CF_R_INVALID_ARGUMENTS), {}, 0},
      {"the null REF as the one item", [] {}, [] { return Item(CCfSREF(static_cast<SREF>(nullptr))); },
       Failure(CF_R_INVALID_ARGUMENTS), {}, 0},
      {"an SREF with neither REF nor name", [] {}, [] { return Item(EmptySref()); }, Failure(CF_R_INVALID_ARGUMENTS),
       {Traced(": Invalid Arguments passed")}, 0},
      {"items resolving to no reference", [] {}, [] { return Items({}); }, Failure(CF_R_INVALID_ARGUMENTS),
       {Traced(": Invalid Arguments passed")}, 0},
      {"only a name the system source does not know", [] {}, [] { return Item(SrefOfName(kUnknownConnection)); },
       Failure(0x8000001Cu), {}, 0},
      {"connection service missing",
       [] { Inject(sim::Operation::GetConnectionInterface, sim_test::InterfaceMissing(sim::kCodeNotRunning)); }, plc1,
       Failure(CF_R_FAIL), {Traced(": the runtime is not running ")}, 0},
      {"connection service null", [] { Inject(sim::Operation::GetConnectionInterface, sim_test::InterfaceNull()); },
       plc1, Failure(CF_R_FAIL), {Traced(": unknown runtime error ")}, 0},
      {"ReadStatus refused", [] { Inject(sim::Operation::ReadStatus, sim_test::Refuse(0x80118006u)); }, plc1,
       Failure(CF_R_INVALID_POINTER), {Traced(": invalid pointer ")}, 1},
      {"no answer",
       [] {
         // The two lines belong together: the runtime withholds its answer, and the next wait is
         // made to time out, which takes the command into its timeout branch.
         Inject(sim::Operation::ReadStatus, sim_test::NeverAnswer());
         norv_standin::TimeOutNextWaits(1);
       },
       plc1, Failure(0x8000001Cu), {Traced(" : timeout reading connections")}, 1},
      {"answer with a failure result", [] { Inject(sim::Operation::ReadStatus, sim_test::FailResult(0x80118004u)); },
       plc1, Failure(0x80118004u), {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Callback, traces and journal are shared by all rows. They are emptied before the row
    // arranges anything, so the checks below count only what this row caused.
    statusCallback_.Clear();
    ClearTraces();
    Sim().ClearJournal();
    c.arrange();

    RunStatus(c.items());

    EXPECT_EQ(OnlyCompletion(statusCallback_), c.expected);
    EXPECT_EQ(Traces(), c.traces);
    EXPECT_EQ(Calls(sim::Operation::ReadStatus).size(), c.runtimeReads);
    // The runtime has to be idle before the held-back answers are released and the faults removed.
    // A fault left in place would also hit the next row, which expects a different code.
    ASSERT_TRUE(Sim().WaitIdle());
    Sim().ReleaseUnanswered();
    Sim().ClearFaults();
  }
}

TEST_F(StatusCommandTest, OneKnownConnectionGivesItsStatusValue) {
  RunStatus(Item(SrefOf(kPlant2Scanner)));
  // The order of a completion: overall result, references, names, statuses, then one code per
  // connection. The arrays run in parallel, so index 0 of each describes the scanner.
  EXPECT_THAT(OnlyCompletion(statusCallback_),
              ElementsAre(U4(0), ConnectionsText({kPlant2Scanner}), "STR[\"PLANT2::Scanner\"]",
                          "VAR[u4:" + std::to_string(sim::kStatusDisturbed) + "]", "U4[0]"));
  ASSERT_EQ(Calls(sim::Operation::ReadStatus).size(), 1u);
  EXPECT_THAT(Calls(sim::Operation::ReadStatus)[0].identifiers, ElementsAre(IdParts(kPlant2Scanner)));
  EXPECT_THAT(Traces(), IsEmpty());
}

TEST_F(StatusCommandTest, NamesInAnArrayAreResolvedAndReportedInTheRuntimesOrder) {
  // The references are mixed with names on purpose. Drive7 is given second but reported first,
  // because it alone arrives as a reference; the two names follow once resolved.
  RunStatus(Items({SrefOfName(kPlant1Plc2), SrefOf(kPlant1Drive7), SrefOfName(kPlant2Plc1)}));
  // References first, then the name service's answers in the order of their names.
  EXPECT_THAT(OnlyCompletion(statusCallback_),
              ElementsAre(U4(0), ConnectionsText({kPlant1Drive7, kPlant1Plc2, kPlant2Plc1}),
                          "STR[\"PLANT1::Drive7\", \"PLANT1::PLC2\", \"PLANT2::PLC1\"]",
                          "VAR[u4:0, u4:2, u4:2]", "U4[0, 0, 0]"));
}

TEST_F(StatusCommandTest, AnUnknownConnectionCarriesItsCodeAndNoStatus) {
  // A well-formed reference to an object the plant does not have. The request as a whole succeeds
  // with 0, and the failure shows only in the connection's own code, beside an empty name and an
  // empty status.
  RunStatus(Item(SrefOfRef({1, 20, 99, 0, 0, 0})));
  EXPECT_THAT(OnlyCompletion(statusCallback_),
              ElementsAre(U4(0), "SREF[1.20.99.0.0.0]", "STR[\"\"]", "VAR[empty]",
                          "U4[" + std::to_string(sim::kCodeUnknownObject) + "]"));
}

// The broker does not pass maps to a status command; seeding one shows where the rows of
// unresolved names go when the runtime answers too.
TEST_F(StatusCommandTest, UnresolvedNamesFollowTheRuntimesRows) {
  auto* command = new CConnectionStatusCommand(Item(SrefOf(kPlant1Plc1)).Get(), &statusCallback_);
  UnresolvedNamesMap unresolved;
  // A default REF stands for the missing reference and is reported as 0.0.0.0.0.0.
  unresolved[CCfString(L"PLANT1::Nowhere")] = CCfREF();
  // The map has to be handed over before Run, since the command builds its completion while
  // running. The second map stays empty.
  command->TakeMaps(std::move(unresolved), {});
  Run(command);
  // The runtime's row comes first with code 0. The unresolved name is appended to all four arrays,
  // keeping them equally long, with no status and the not-found code.
  EXPECT_THAT(OnlyCompletion(statusCallback_),
              ElementsAre(U4(0), "SREF[" + RefText(IdParts(kPlant1Plc1)) + ", 0.0.0.0.0.0]",
                          "STR[\"PLANT1::PLC1\", \"PLANT1::Nowhere\"]", "VAR[u4:2, empty]", "U4[0, " + kNotFound + "]"));
}

TEST_F(StatusCommandTest, AFailingCallbackIsTraced) {
  // The connection is known and the read itself succeeds, so the value returned by the callback is
  // the only thing left to trace.
  statusCallback_.ReturnOnCompletion(CF_R_INVALID_ARGUMENTS);
  RunStatus(Item(SrefOf(kPlant1Plc1)));
  EXPECT_THAT(Traces(),
              ElementsAre("callback IConnectionStatusReadReply::OnConnectionStatusReadComplete returned an error: "
                          "0x80000004"));
}

}  // namespace
}  // namespace HmiGfx::Testing
