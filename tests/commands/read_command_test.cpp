// The read command, driven as the worker drives it, against the simulated runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "commands/connection_read_command.h"
#include "platform/foundation/foundation_control.h"
#include "tests/commands/command_fixture.h"
#include "tests/commands/fake_lists.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the read command against the simulated runtime and compares what the client callback
// received, rendered as text. The fixture builds the identifiers and the two name maps, constructs
// the command, gives it the maps and passes it to Run. Faults are injected into the simulated
// runtime before a command runs, so the same path yields refusals, timeouts, missing lists and
// split answers. Afterwards the tests read the recorded completion, the traces and the journal of
// runtime calls. One test skips the command and passes a hand-made list straight to
// BuildReadReply.
const std::string kNotFound = std::to_string(0x8000001Cu);
const std::string kUnknownObject = std::to_string(sim::kCodeUnknownObject);
// The six variants of a completion without rows: the code, then five empties. Code 0 occurs too,
// when both maps are empty and there is nothing to report.
const std::vector<std::string> kEmptyFailure(std::uint32_t code) {
  return {U4(code), "empty", "empty", "empty", "empty", "empty"};
}
// Result 0 and the one row of the unresolved name PLANT1::Nowhere.
const std::vector<std::string> kOnlyUnresolvedRow = {
    U4(0), "SREF[0.0.0.0.0.0]", "STR[\"PLANT1::Nowhere\"]", "VAR[empty]", "VAR[empty]", "U4[" + kNotFound + "]"};

// Keys and values are parallel arrays: the eight entries here pair by position with the eight in
// each value text below. Changing the order or number of properties means changing all three
// constants and the row in EntriesWithoutFieldsGiveZeroNumbersAndEmptyTexts.
const std::string kKeys = "VAR[i4:950276, i4:966661, i4:915709, i4:557063, i4:557068, i4:524309, i4:98317, i4:65559]";
const std::string kPlc1Values =
    "VAR[str:\"TCP/IP\", str:\"Ethernet 1\", str:\"192.168.1.10\", u4:1000, u4:1, u4:2, "
    "str:\"ip=192.168.1.10;rack=0;slot=2\", u4:1]";
const std::string kScannerValues =
    "VAR[str:\"TCP/IP\", str:\"Ethernet 1\", str:\"10.0.0.20\", u4:1000, u4:1, u4:3, str:\"ip=10.0.0.20;port=102\", u4:1]";

class ReadCommandTest : public CommandFixture {
 protected:
  // As the broker hands the command over: identifiers, callback, then the two maps.
  void RunRead(DynVar identifiers, NamesMap names, UnresolvedNamesMap unresolved,
               IConnectionReadReply* callback) {
    auto* command = new CConnectionReadCommand(std::move(identifiers), callback);
    // TakeMaps wants the unresolved names first, the reverse of RunRead's own order. The two maps
    // also run in opposite directions: names goes from reference to name, unresolved from name to
    // reference.
    command->TakeMaps(std::move(unresolved), std::move(names));
    Run(command);
  }
  // Uses the fixture's recording callback. A test that wants no callback has to pass nullptr
  // explicitly, which selects the overload above.
  void RunRead(DynVar identifiers, NamesMap names, UnresolvedNamesMap unresolved) {
    RunRead(std::move(identifiers), std::move(names), std::move(unresolved), &readCallback_);
  }

  static CCfREF RefOf(const std::string& fullName) {
    const auto parts = IdParts(fullName);
    CCfREF ref;
    ref.SetParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    return ref;
  }
  // Widens char by char, so it is correct for ASCII names only; a multi-byte UTF-8 character would
  // become several wrong ones.
  static CCfString Wide(const std::string& text) { return CCfString(std::wstring(text.begin(), text.end()).c_str()); }
  static NamesMap NamesOf(std::initializer_list<std::string> fullNames) {
    NamesMap names;
    for (const std::string& name : fullNames) names[RefOf(name)] = Wide(name);
    return names;
  }
  // An unresolved name has no reference yet, so its value is a default CCfREF. In the expected
  // rows it shows up as 0.0.0.0.0.0.
  static UnresolvedNamesMap UnresolvedOf(std::initializer_list<std::string> names) {
    UnresolvedNamesMap unresolved;
    for (const std::string& name : names) unresolved[Wide(name)] = CCfREF();
    return unresolved;
  }
};

// Each case states which inputs exist, which fault is arranged, and the complete outcome:
// completion, traces and number of runtime reads. A read count of 0 proves that the command gave
// up, or finished, before asking the runtime.
TEST_F(ReadCommandTest, FailureHandling) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // The three flags choose the inputs; a false one passes an empty array or map. With
    // identifiers but both maps empty, the command completes with 0 and never reads.
    bool identifiers;  // PLANT1::PLC1
    bool names;        // PLANT1::PLC1
    bool unresolved;   // PLANT1::Nowhere
    std::vector<std::string> expected;
    std::vector<std::string> traces;
    std::size_t runtimeReads;
  };
  const char* kTimeout = "HmiGfx::CConnectionReadCommand::Execute : timeout reading connections";
  const Case cases[] = {
      {"both maps empty", [] {}, true, false, false, kEmptyFailure(0), {}, 0},
      {"connection service missing", [] { Inject(sim::Operation::GetConnectionInterface, sim_test::InterfaceMissing(0x80118006u)); },
       true, true, true, kEmptyFailure(CF_R_INVALID_POINTER), {}, 0},
      {"connection service null", [] { Inject(sim::Operation::GetConnectionInterface, sim_test::InterfaceNull()); },
       true, true, true, kEmptyFailure(CF_R_FAIL), {}, 0},
      // Reported mapped and traced, as the status command reports its refusal.
      {"ReadDetails refused", [] { Inject(sim::Operation::ReadDetails, sim_test::Refuse(0x80118004u)); },
       true, true, true, kEmptyFailure(CF_R_INVALID_ARGUMENTS),
       {"HmiGfx::CConnectionReadCommand::Execute: invalid argument "}, 1},
      {"no answer",
       [] {
         // The request reaches the runtime but stays unanswered, and one wait is set to time out.
         // Hence one read, the timeout trace and CF_R_FAIL.
         Inject(sim::Operation::ReadDetails, sim_test::NeverAnswer());
         norv_standin::TimeOutNextWaits(1);
       },
       true, true, true, kEmptyFailure(CF_R_FAIL), {kTimeout}, 1},
      {"answer with a failure result", [] { Inject(sim::Operation::ReadDetails, sim_test::FailResult(0x80118004u)); },
       true, true, true, kEmptyFailure(0x80118004u), {}, 1},
      // The rows of the connections asked for are due: without the runtime's list it failed.
      {"answer without a list", [] { Inject(sim::Operation::ReadDetails, sim_test::NullList()); }, true, true, true,
       kEmptyFailure(CF_R_FAIL),
       {"Precondition unsatisfied. Function: HmiGfx::CConectionReadReply::OnRead, Condition: nullptr != Values. Will "
        "return."},
       1},
      {"no identifiers, only an unresolved name", [] {}, false, false, true, kOnlyUnresolvedRow, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Callback, traces and journal are shared by all cases, so they are emptied first; otherwise
    // the counts below would include those of the previous case.
    readCallback_.Clear();
    ClearTraces();
    Sim().ClearJournal();
    c.arrange();

    RunRead(c.identifiers ? Ids({kPlant1Plc1}) : DynVar(), c.names ? NamesOf({kPlant1Plc1}) : NamesMap(),
            c.unresolved ? UnresolvedOf({kUnknownConnection}) : UnresolvedNamesMap());

    EXPECT_EQ(OnlyCompletion(readCallback_), c.expected);
    EXPECT_EQ(Traces(), c.traces);
    EXPECT_EQ(Calls(sim::Operation::ReadDetails).size(), c.runtimeReads);
    // The callback is a member of the fixture and not counted by the test itself, so 0 means that
    // the command returned every reference, on the failure paths too.
    EXPECT_EQ(readCallback_.References(), 0u);
    // The runtime must be idle before unanswered requests are released and faults cleared, so that
    // the next case starts without leftovers. A failure here ends the whole table.
    ASSERT_TRUE(Sim().WaitIdle());
    Sim().ReleaseUnanswered();
    Sim().ClearFaults();
  }
}

// Three identifiers and two unresolved names make five rows in every array. The identifier that is
// not in the plant keeps its place in the middle, with an empty name, empty properties and its own
// code. Zeta is passed before Nowhere but comes out after it, because the unresolved map is walked
// in key order.
TEST_F(ReadCommandTest, RowsCarryNamesPropertiesAndCodesWithUnresolvedNamesLastInKeyOrder) {
  DynVar identifiers = Ids({kPlant1Plc1});
  identifiers.append(PerixIdentifierVar({1, 20, 99, 0, 0, 0}));  // not in the plant
  identifiers.append(Id(kPlant2Scanner));

  RunRead(identifiers, NamesOf({kPlant1Plc1, kPlant2Scanner}), UnresolvedOf({"PLANT2::Zeta", kUnknownConnection}));

  EXPECT_THAT(OnlyCompletion(readCallback_),
              ElementsAre(U4(0),
                          "SREF[" + RefText(IdParts(kPlant1Plc1)) + ", 1.20.99.0.0.0, " +
                              RefText(IdParts(kPlant2Scanner)) + ", 0.0.0.0.0.0, 0.0.0.0.0.0]",
                          "STR[\"PLANT1::PLC1\", \"\", \"PLANT2::Scanner\", \"PLANT1::Nowhere\", \"PLANT2::Zeta\"]",
                          "VAR[" + kKeys + ", empty, " + kKeys + ", empty, empty]",
                          "VAR[" + kPlc1Values + ", empty, " + kScannerValues + ", empty, empty]",
                          "U4[0, " + kUnknownObject + ", 0, " + kNotFound + ", " + kNotFound + "]"));
  EXPECT_THAT(Traces(), IsEmpty());
  ASSERT_EQ(Calls(sim::Operation::ReadDetails).size(), 1u);
  // Three, not five: unresolved names are never sent to the runtime.
  EXPECT_EQ(Calls(sim::Operation::ReadDetails)[0].identifiers.size(), 3u);
}

// The identifiers start with Drive7 while the names map is given PLC1 first. The reply has to
// follow the request, even when the answer arrives in three parts.
TEST_F(ReadCommandTest, AnAnswerInSeveralPartsKeepsTheOrderOfItsLists) {
  Inject(sim::Operation::ReadDetails, sim_test::PartsFromThreads(3));
  RunRead(Ids({kPlant1Drive7, kPlant1Plc1, kPlant2Gateway}), NamesOf({kPlant1Plc1, kPlant1Drive7, kPlant2Gateway}),
          {});

  const std::vector<std::string> completion = OnlyCompletion(readCallback_);
  ASSERT_EQ(completion.size(), 6u);
  EXPECT_EQ(completion[1], ConnectionsText({kPlant1Drive7, kPlant1Plc1, kPlant2Gateway}));
  EXPECT_EQ(completion[2], "STR[\"PLANT1::Drive7\", \"PLANT1::PLC1\", \"PLANT2::Gateway\"]");
}

TEST_F(ReadCommandTest, EntriesWithoutFieldsGiveZeroNumbersAndEmptyTexts) {
  // The entry and the list are declared before lists, so they are destroyed after it and outlive
  // whatever it holds on them.
  CFakeEntry entry(Id(kPlant1Plc1), 0);
  CFakeList<Hmi::IConnectionValue> list({&entry}, 1);
  ReplyLists<Hmi::IConnectionValue> lists;
  lists.emplace_back(&list);
  ReadCallbackChannel::Variants variants;

  // With an empty names map the row gets the name "". The entry's fields are all null and
  // GetElementValue fails, yet all eight keys are still reported, and the row's code stays 0.
  CConnectionReadCommandBase::BuildReadReply({}, {}, CF_S_OK, lists, variants);

  const Completion completion(variants.begin(), variants.end());
  EXPECT_THAT(Describe(completion),
              ElementsAre(U4(0), ConnectionsText({kPlant1Plc1}), "STR[\"\"]", "VAR[" + kKeys + "]",
                          "VAR[VAR[str:\"\", empty, str:\"\", u4:0, empty, u4:0, empty, empty]]", "U4[0]"));
}

TEST_F(ReadCommandTest, AFailingCallbackIsTracedAndTheNextCommandStillRuns) {
  readCallback_.ReturnOnCompletion(CF_R_INVALID_ARGUMENTS);
  RunRead(Ids({kPlant1Plc1}), NamesOf({kPlant1Plc1}), {});
  EXPECT_THAT(Traces(), ElementsAre("callback IConnectionReadReply::OnReadComplete returned an error: 0x80000004"));

  // A second callback is needed because readCallback_ keeps returning the error on every later
  // completion. It lives on the stack, so its references must be back at 0 before the test ends.
  CReadCallback next;
  RunRead(Ids({kPlant1Plc1}), NamesOf({kPlant1Plc1}), {}, &next);
  ASSERT_EQ(next.Completions().size(), 1u);
  EXPECT_EQ(Describe(next.Completions()[0])[1], ConnectionsText({kPlant1Plc1}));
  EXPECT_EQ(next.References(), 0u);
  next.Clear();
}

TEST_F(ReadCommandTest, WithoutACallbackTheRuntimeIsStillAskedAndNothingIsLeft) {
  RunRead(Ids({kPlant1Plc1}), NamesOf({kPlant1Plc1}), {}, nullptr);
  EXPECT_EQ(Calls(sim::Operation::ReadDetails).size(), 1u);
  EXPECT_THAT(Traces(), IsEmpty());
}

}  // namespace
}  // namespace HmiGfx::Testing
