// What all commands share: the runtime result mapping, the callback hand-over in both forms,
// InvokeCallback, AppendHostIds, the reply wait and the one reply walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "commands/client_callbacks.h"
#include "commands/command_results.h"
#include "commands/connection_command_base.h"
#include "commands/error_list_columns.h"
#include "commands/reply_delivery.h"
#include "commands/reply_wait.h"
#include "host/vant_toolkit.h"
#include "platform/foundation/foundation_control.h"
#include "tests/commands/command_fixture.h"
#include "tests/commands/fake_lists.h"
#include "values/cf_string_ex.h"

namespace HmiGfx::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 0x80000004 is the value of CF_R_INVALID_ARGUMENTS, the code the failing callback returns below.
constexpr const char* kModeErrorTrace =
    "callback IConnectionModeChangeReply::OnConnectionModeChangeComplete returned an error: 0x80000004";

TEST(RuntimeResultMappingTest, MapsEveryListedCodeAndFailsTheRest) {
  struct Case {
    std::uint32_t runtimeCode;
    CFRESULT expected;
  };
  // The whole code decides, not its lower half: 0x80118006 is mapped but 0x80B18006 is not. A code
  // must be mapped only once, because the results are not in the table themselves: 0x80118004
  // gives 0x80000004, and mapping that again would give CF_R_FAIL.
  const Case cases[] = {
      {9, 0x80000016u},
      {0x80118004u, CF_R_INVALID_ARGUMENTS},
      {0x8011801Fu, CF_R_INVALID_ARGUMENTS},
      {0x80B18004u, CF_R_INVALID_ARGUMENTS},
      {0x80B1801Fu, CF_R_INVALID_ARGUMENTS},
      {0x80118006u, CF_R_INVALID_POINTER},
      {0x80118019u, 0x80000019u},
      {0, CF_R_FAIL},  // a success without a service is still a failure to report
      {8, CF_R_FAIL},
      {0x80118001u, CF_R_FAIL},
      {0x80B18006u, CF_R_FAIL},
      {0x80000004u, CF_R_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runtimeCode);
    EXPECT_EQ(MapRuntimeResult(c.runtimeCode), c.expected);
  }
}

class CommandBaseTest : public CommandFixture {
 protected:
  // The four slots in the order the callback gets them: result code, connection reference, name,
  // error code. Single values serve here where real replies carry arrays, since the hand-over does
  // not look inside.
  ModeCallbackChannel::Variants SomeVariants() const {
    ModeCallbackChannel::Variants variants;
    variants[0] = CCfVariant(0u);
    variants[1] = CCfVariant(CCfSREF(SrefOf(sim_test::plant::kPlant1Plc1)));
    variants[2] = CCfVariant::String(CCfString(L"PLANT1::PLC1"));
    variants[3] = CCfVariant(7u);
    return variants;
  }
};

TEST_F(CommandBaseTest, ReportFailureCallsDirectlyWithTheCodeAndEmptyVariants) {
  {
    const ModeCallbackChannel channel(&modeCallback_);
    // A default id equals that of no running thread, so the comparison below also fails if the
    // callback was never called.
    std::thread::id calledOn;
    modeCallback_.OnCompletion([&] { calledOn = std::this_thread::get_id(); });
    channel.ReportFailure(CF_R_INVALID_ARGUMENTS);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
  }
  EXPECT_THAT(OnlyCompletion(modeCallback_), ElementsAre(U4(CF_R_INVALID_ARGUMENTS), "empty", "empty", "empty"));
  EXPECT_THAT(Traces(), IsEmpty());
}

// A client may pass no callback. Both ways of reporting then do nothing, and the missing callback
// is not traced as an error.
TEST_F(CommandBaseTest, WithoutACallbackNothingIsCalledOrTraced) {
  const ModeCallbackChannel channel(nullptr);
  channel.ReportFailure(CF_R_INVALID_ARGUMENTS);
  channel.HandOver(SomeVariants());
  EXPECT_THAT(Traces(), IsEmpty());
}

TEST_F(CommandBaseTest, HandOverRunsALambdaCommandNamedAfterTheCallback) {
  const ModeCallbackChannel channel(&modeCallback_);
  ModeCallbackChannel::Variants variants = SomeVariants();
  // The command refers to this local array, so the array has to outlive it.
  CCfPtr<HmiShd::CThreadCommandLambda> command = channel.MakeNamedCommand(variants);
  ASSERT_TRUE(command);

  CCfString name;
  ASSERT_EQ(command->GetName(name.OutPtr()), CF_S_OK);
  EXPECT_STREQ(name.Text(), L"IConnectionModeChangeReply::OnConnectionModeChangeComplete");
  // The closure holds its own callback reference and borrows the variants: the completion
  // sees them as they are when it runs, without a copy.
  EXPECT_EQ(modeCallback_.References(), 2u);
  // Changed after the command was made: the completion below shows 8, not the 7 that was there
  // before.
  variants[3] = CCfVariant(8u);

  // Running the command does not give it up; the smart pointer still holds it afterwards.
  CConnectionCommandBase::InvokeCallback(command.get());
  EXPECT_THAT(OnlyCompletion(modeCallback_),
              ElementsAre(U4(0), "sref:" + RefText(IdParts(sim_test::plant::kPlant1Plc1)), "str:\"PLANT1::PLC1\"", U4(8)));
  // Destroys the command and its closure, which gives back the second callback reference.
  command.Release();
  EXPECT_EQ(modeCallback_.References(), 1u);
}

TEST_F(CommandBaseTest, AFailingCallbackIsTracedInBothHandOvers) {
  struct Case {
    const char* name;
    CFRESULT returned;
    bool traced;
  };
  // Only failure codes are traced. The success code 1 tells a proper failure test from a plain
  // comparison with 0, which would trace it.
  const Case cases[] = {{"failure code", CF_R_INVALID_ARGUMENTS, true}, {"success code 1", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTraces();
    modeCallback_.ReturnOnCompletion(c.returned);
    const ModeCallbackChannel channel(&modeCallback_);
    // The direct call and the hand-over through a command both end in the same trace, hence two
    // equal entries for one failing callback.
    channel.ReportFailure(CF_R_FAIL);
    channel.HandOver(SomeVariants());
    const std::vector<std::string> expected =
        c.traced ? std::vector<std::string>{kModeErrorTrace, kModeErrorTrace} : std::vector<std::string>{};
    EXPECT_EQ(Traces(), expected);
  }
}

TEST_F(CommandBaseTest, InvokeCallbackWithoutACommandReportsThePrecondition) {
  // A null command is reported and the call returns; nothing is dereferenced.
  CConnectionCommandBase::InvokeCallback(nullptr);
  EXPECT_THAT(Traces(), ElementsAre("Precondition unsatisfied. Function: HmiGfx::CConnectionCommandBase::InvokeCallback, "
                                    "Condition: nullptr != pThrdCommand. Will return."));
}

TEST_F(CommandBaseTest, AppendHostIdsSkipsNullReferencesAndKeepsTheOrder) {
  using namespace sim_test::plant;
  // Covers the two forms of null, a reference without a handle and one whose six words are all 0.
  // Both are left out, so of these five references three are appended.
  RefList refs(5);
  refs[0].SetParts(2, 20, 2, 0, 0, 0);
  // refs[1] stays without a handle.
  refs[2].SetParts(0, 0, 0, 0, 0, 0);
  refs[3].SetParts(1, 20, 1, 0, 0, 0);
  refs[4].SetParts(0, 0, 0, 0, 0, 7);  // one word set: not null
  DynVar hostIds;
  // AppendHostIds adds to the list it is given and does not clear it first.
  hostIds.append(Id(kPlant1Drive7));  // what is there already stays first
  CConnectionCommandBase::AppendHostIds(hostIds, std::move(refs));

  // Must hold before the entries are read, because each getAt result is dereferenced straight
  // away.
  ASSERT_EQ(hostIds.size(), 4u);
  EXPECT_EQ(*hostIds.getAt(0), Id(kPlant1Drive7));
  EXPECT_EQ(*hostIds.getAt(1), Id(kPlant2Scanner));
  EXPECT_EQ(*hostIds.getAt(2), Id(kPlant1Plc1));
  EXPECT_EQ(*hostIds.getAt(3), PerixIdentifierVar({0, 0, 0, 0, 0, 7}));
}

TEST_F(CommandBaseTest, AwaitReplyResetsTheEventOrTracesTheTimeOut) {
  NORVEVENT event = NorvCreateEvent(0, 0, nullptr);
  NorvSetEvent(event);
  // Returns true and uses up the signal, so the event is unset for the next wait.
  EXPECT_TRUE(AwaitReply(event, "F"));
  norv_standin::TimeOutWaitsOn(event);  // an unset event would now block; the hook answers 258 instead
  EXPECT_FALSE(AwaitReply(event, "F"));
  // Without this the hook would stay on the event and answer the later waits too, among them the
  // one that checks its state.
  norv_standin::ClearWaitHooks();
  // Only the wait that timed out left a trace, which starts with the function name its caller
  // passed in.
  EXPECT_THAT(Traces(), ElementsAre("F : timeout reading connections"));

  NorvSetEvent(event);
  // This time the event is set and the wait is still made to fail, which shows that a time-out
  // does not reset it. A reply that comes late thus leaves its signal behind.
  norv_standin::TimeOutNextWaits(1);
  EXPECT_FALSE(AwaitReply(event, "G"));
  EXPECT_EQ(NorvWaitForSingleEvent(event, 0), NORV_WAIT_OBJECT_0) << "a timed-out wait leaves the event as it was";
  NorvDestroyEvent(event);
}

// The walk over lists whose walk and count disagree, entries the names map lacks, and
// unresolved names, checked on the error-list columns.
class ReplyWalkTest : public CommandBaseTest {
 protected:
  // Builds the variants as a command does from a reply and returns them as text. The lists are
  // held only for the length of the call, so a test can expect their reference count to be 0
  // afterwards.
  std::vector<std::string> Deliver(std::vector<CFakeList<Hmi::IConnectionError>*> lists, const NamesMap& names,
                                   const UnresolvedNamesMap& unresolved) {
    ErrorLists held;
    for (auto* list : lists) held.emplace_back(list);
    ModeCallbackChannel::Variants variants;
    FillReplyVariants(variants, CF_S_OK, held, names, unresolved, ErrorListColumns{});
    Completion completion(variants.begin(), variants.end());
    return Describe(completion);
  }

  // Connection and Ref build the same six words for a number, which is how an entry finds its name
  // in the map.
  static PerixIdentifierVar Connection(std::uint32_t number) { return PerixIdentifierVar({1, 20, number, 0, 0, 0}); }
  static CCfREF Ref(std::uint32_t number) {
    CCfREF ref;
    ref.SetParts(1, 20, number, 0, 0, 0);
    return ref;
  }
};

TEST_F(ReplyWalkTest, RowsFollowTheListsThenTheUnresolvedNamesInKeyOrder) {
  CFakeErrorEntry first(Connection(1), 0x8011800Eu);
  CFakeErrorEntry second(Connection(2), 0);
  CFakeErrorEntry third(Connection(3), 5);
  CFakeList<Hmi::IConnectionError> listA({&first, &second}, 2);
  CFakeList<Hmi::IConnectionError> listB({&third}, 1);
  // Connection 2 is left out on purpose: its row stays, with null as its name. Its result is 0, so
  // a row does not depend on an error code either.
  const NamesMap names{{Ref(1), CCfString(L"PLANT1::PLC1")}, {Ref(3), CCfString(L"PLANT1::Drive7")}};
  // Zeta is listed first but comes out last, since the map orders by name. Unresolved names have
  // no reference, so their rows show 0.0.0.0.0.0 and the fixed code 2147483676, which is
  // 0x8000001C. Together with the three entries that makes five rows.
  const UnresolvedNamesMap unresolved{{CCfString(L"PLANT2::Zeta"), CCfREF()},
                                      {CCfString(L"PLANT1::Nowhere"), CCfREF()}};

  EXPECT_THAT(Deliver({&listA, &listB}, names, unresolved),
              ElementsAre(U4(0),
                          "SREF[1.20.1.0.0.0, 1.20.2.0.0.0, 1.20.3.0.0.0, 0.0.0.0.0.0, 0.0.0.0.0.0]",
                          "STR[\"PLANT1::PLC1\", null, \"PLANT1::Drive7\", \"PLANT1::Nowhere\", \"PLANT2::Zeta\"]",
                          "U4[2148630542, 0, 5, 2147483676, 2147483676]"));
  for (const auto* list : {&listA, &listB}) {
    EXPECT_EQ(list->LiveIterators(), 0) << "every iterator is destroyed";
    // Counting once means the announced number and the walk come from one reading of each list.
    EXPECT_EQ(list->CountsAsked(), 1) << "each list is counted once";
    EXPECT_EQ(list->References(), 0u);
  }
  EXPECT_EQ(listA.EndsAsked(), 1) << "the end is asked for once per list";
}

TEST_F(ReplyWalkTest, AWalkLongerThanItsCountStopsAtTheCountedRows) {
  CFakeErrorEntry first(Connection(1), 0);
  CFakeErrorEntry second(Connection(2), 0);
  CFakeErrorEntry third(Connection(3), 0);
  // Three entries but a count of 1: the walk stops after the first, so the row for the unresolved
  // name follows directly and nothing is written past the counted rows.
  CFakeList<Hmi::IConnectionError> list({&first, &second, &third}, 1);
  const UnresolvedNamesMap unresolved{{CCfString(L"PLANT1::Nowhere"), CCfREF()}};

  EXPECT_THAT(Deliver({&list}, {}, unresolved),
              ElementsAre(U4(0), "SREF[1.20.1.0.0.0, 0.0.0.0.0.0]", "STR[null, \"PLANT1::Nowhere\"]",
                          "U4[0, 2147483676]"));
  EXPECT_EQ(list.LiveIterators(), 0);
}

// No phantom rows: one row per entry received and per unresolved name, every column alike.
TEST_F(ReplyWalkTest, AWalkShorterThanItsCountGivesOnlyTheRowsReceived) {
  CFakeErrorEntry first(Connection(1), 0);
  CFakeErrorEntry second(Connection(2), 7);
  const UnresolvedNamesMap unresolved{{CCfString(L"PLANT1::Nowhere"), CCfREF()}};
  struct Case {
    const char* name;
    // May contain a null, which ends the walk even though a valid entry follows: the one with code
    // 7 appears in no expected result.
    std::vector<Hmi::IConnectionError*> entries;
    std::uint32_t announced;
    std::vector<std::string> expected;
  };
  // Shared by two cases, because stopping early and meeting a null must look the same to the
  // client: one received row and one unresolved name, although three were announced.
  const std::vector<std::string> firstAndUnresolved = {U4(0), "SREF[1.20.1.0.0.0, 0.0.0.0.0.0]",
                                                       "STR[null, \"PLANT1::Nowhere\"]", "U4[0, 2147483676]"};
  const Case cases[] = {
      {"fewer entries than announced", {&first}, 3, firstAndUnresolved},
      {"a null entry ends the walk", {&first, nullptr, &second}, 3, firstAndUnresolved},
      {"no entry at all", {}, 2, {U4(0), "SREF[0.0.0.0.0.0]", "STR[\"PLANT1::Nowhere\"]", "U4[2147483676]"}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // A fresh list per case, so no iterator or count is carried over from the case before.
    CFakeList<Hmi::IConnectionError> list(testCase.entries, testCase.announced);
    EXPECT_EQ(Deliver({&list}, {}, unresolved), testCase.expected);
  }
}

}  // namespace
}  // namespace HmiGfx::Testing
