// The address command, driven as the worker drives it, against the simulated runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "commands/connection_address_command.h"
#include "platform/foundation/foundation_control.h"
#include "tests/commands/command_fixture.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Traces are compared as whole strings, so this text has to follow the class name exactly, single
// "m" included.
constexpr const char* kFunction = "HmiGfx::CConnectionAddressComand::Execute";

// The four parts of a completion as text: the code first, then three variants that hold nothing at
// all. A success without rows looks different: there the last three read "SREF[]", "STR[]" and
// "U4[]".
std::vector<std::string> Failure(std::uint32_t code) { return {U4(code), "empty", "empty", "empty"}; }
std::string Traced(const char* text) { return std::string(kFunction) + text; }

class AddressCommandTest : public CommandFixture {
 protected:
  // The text object owns the string behind the raw handle and stays alive until Run returns. Run
  // takes over the new command; nothing here deletes it.
  void RunAddress(const CCfSREF& connectionId, const wchar_t* address) {
    const CCfString text(address);
    Run(new CConnectionAddressComand(connectionId.Get(), text.GetCFSTR(), &changeCallback_));
  }
};

TEST_F(AddressCommandTest, FailureHandling) {
  struct Case {
    const char* name;
    // The set-up and the connection are functions, so a fault is injected only when its own row
    // runs, not while the table is being built.
    std::function<void()> arrange;
    std::function<CCfSREF()> connection;
    std::vector<std::string> expected;  // empty: no completion at all
    std::vector<std::string> traces;
    // Refused calls count too: 0 means the command gave up before WriteAddress, 1 means the call
    // was made and the failure came from it or after it.
    std::size_t writes;
  };
  const auto plc1 = [] { return SrefOf(kPlant1Plc1); };
  // Codes take two routes. One returned by a call is mapped: 0x8011801F from the missing service
  // becomes CF_R_INVALID_ARGUMENTS. One that arrives inside an answer is passed on as it is, so
  // 0x80118004 stays 0x80118004 in the last row.
  const Case cases[] = {
      {"no connection id", [] {}, [] { return CCfSREF(); }, Failure(CF_R_INVALID_ARGUMENTS),
       {Traced(": Invalid Arguments passed")}, 0},
      {"the null REF", [] {}, [] { return CCfSREF(static_cast<SREF>(nullptr)); }, Failure(CF_R_INVALID_ARGUMENTS),
       {Traced(": Invalid Arguments passed")}, 0},
      {"the name 0.0.0.0.0.0", [] {}, [] { return SrefOfName("0.0.0.0.0.0"); }, Failure(CF_R_INVALID_ARGUMENTS),
       {Traced(": Invalid Arguments passed")}, 0},
      {"a name the system source does not know", [] {}, [] { return SrefOfName(kUnknownConnection); },
       Failure(CF_R_INVALID_ARGUMENTS), {}, 0},
      {"connection service missing",
       [] { Inject(sim::Operation::GetConnectionInterface, sim_test::InterfaceMissing(0x8011801Fu)); }, plc1,
       Failure(CF_R_INVALID_ARGUMENTS), {Traced(": Failed to get IHmiConnection interface")}, 0},
      {"connection service null", [] { Inject(sim::Operation::GetConnectionInterface, sim_test::InterfaceNull()); },
       plc1, Failure(CF_R_FAIL), {Traced(": Failed to get IHmiConnection interface")}, 0},
      {"WriteAddress refused, code mapped", [] { Inject(sim::Operation::WriteAddress, sim_test::Refuse(0x80118006u)); },
       plc1, Failure(CF_R_INVALID_POINTER), {Traced(": Invalid Arguments passed")}, 1},
      {"no answer",
       [] {
         // Both lines are needed: the first keeps the reply from coming, the second makes the wait
         // for it time out at once instead of blocking the test.
         Inject(sim::Operation::WriteAddress, sim_test::NeverAnswer());
         norv_standin::TimeOutNextWaits(1);
       },
       plc1, Failure(CF_R_FAIL), {Traced(" : timeout reading connections")}, 1},
      {"answer with a failure result, not mapped",
       [] { Inject(sim::Operation::WriteAddress, sim_test::FailResult(0x80118004u)); }, plc1, Failure(0x80118004u), {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changeCallback_.Clear();
    ClearTraces();
    Sim().ClearJournal();
    // Runs after the clearing, so whatever the set-up records belongs to this row.
    c.arrange();

    RunAddress(c.connection(), L"10.9.9.9");

    if (c.expected.empty()) {
      EXPECT_THAT(changeCallback_.Completions(), IsEmpty());
    } else {
      EXPECT_EQ(OnlyCompletion(changeCallback_), c.expected);
    }
    EXPECT_EQ(Traces(), c.traces);
    EXPECT_EQ(Calls(sim::Operation::WriteAddress).size(), c.writes);
    // An ASSERT, because a runtime still at work could carry its state into the next row. Replies
    // held back by the "no answer" row are released here, and the injected faults are removed so
    // that they cannot hit later rows.
    ASSERT_TRUE(Sim().WaitIdle());
    Sim().ReleaseUnanswered();
    Sim().ClearFaults();
  }
}

TEST_F(AddressCommandTest, TheAddressReachesTheRuntime) {
  struct Case {
    const char* name;
    CCfSREF connection;
    const wchar_t* address;
    std::string written;
  };
  // A null pointer and an empty string both arrive as an empty address; neither is rejected as an
  // invalid argument.
  const Case cases[] = {
      {"by reference", SrefOf(kPlant1Plc1), L"10.1.1.1", "10.1.1.1"},
      {"by name", SrefOfName(kPlant2Scanner), L"10.0.0.21", "10.0.0.21"},
      {"empty text", SrefOf(kPlant2Gateway), L"", ""},
      {"no text", SrefOf(kPlant1Plc2), nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changeCallback_.Clear();
    Sim().ClearJournal();
    RunAddress(c.connection, c.address);
    EXPECT_THAT(OnlyCompletion(changeCallback_), ElementsAre(U4(0), "SREF[]", "STR[]", "U4[]"));
    const std::vector<sim::JournalEntry> writes = Calls(sim::Operation::WriteAddress);
    // Stops the test before writes[0] is read from an empty journal.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].text, c.written);
  }
  // The journal shows only what was sent; this shows that the model took it over. No later row
  // writes to this connection. The trace check after it covers all four rows, since the loop never
  // clears the traces.
  EXPECT_EQ(Sim().FindConnection(kPlant1Plc1)->address, "10.1.1.1");
  EXPECT_THAT(Traces(), IsEmpty());
}

TEST_F(AddressCommandTest, AnErrorEntryBecomesARowWithItsName) {
  // An unknown connection is no failure of the command: the completion still starts with code 0,
  // and the error stands in a row of its own. The name in that row is an empty string, not null.
  RunAddress(SrefOfRef({1, 20, 99, 0, 0, 0}), L"10.1.1.1");
  EXPECT_THAT(OnlyCompletion(changeCallback_),
              ElementsAre(U4(0), "SREF[1.20.99.0.0.0]", "STR[\"\"]",
                          "U4[" + std::to_string(sim::kCodeUnknownObject) + "]"));
}

TEST_F(AddressCommandTest, AFailingCallbackIsTraced) {
  // The code is what the client's callback returns, not a runtime result. The trace therefore
  // names the callback method instead of kFunction.
  changeCallback_.ReturnOnCompletion(0x80000004u);
  RunAddress(SrefOf(kPlant1Plc1), L"10.1.1.1");
  EXPECT_THAT(Traces(), ElementsAre("callback IConnectionChangeReply::OnConnectionAddressChangeComplete returned an "
                                    "error: 0x80000004"));
}

}  // namespace
}  // namespace HmiGfx::Testing
