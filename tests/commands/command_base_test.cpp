// What all commands share: the runtime result mapping, the callback hand-over in both forms,
// InvokeCallback, AppendHostIds, the reply wait and the one reply walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "commands/client_callbacks.h"
#include "commands/command_results.h"
#include "commands/connection_command_base.h"
#include "commands/error_list_columns.h"
#include "commands/reply_delivery.h"
#include "commands/reply_wait.h"
#include "module/allocation.h"
#include "module/live_objects.h"
#include "host/vant_toolkit.h"
#include "platform/foundation/foundation_control.h"
#include "platform/framework_core/framework_core_control.h"
#include "tests/commands/command_fixture.h"
#include "tests/commands/fake_lists.h"
#include "values/cf_string_ex.h"

namespace HmiGfx::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks what the commands have in common, from a runtime code or reply list to the completion a
// client sees. ModeCallbackChannel reaches the callback in two ways: ReportFailure calls it
// directly, HandOver goes through a lambda command, which a CKeptHandOver can keep for reuse. The
// reply walk is fed fake lists whose announced count is set apart from the entries they hold, so
// the tests can tell which of the two decides the rows. The allocation gate and the array element
// limit outlast a statement, so the tests that set them also put them back.
constexpr const char* kModeErrorTrace =
    "callback IConnectionModeChangeReply::OnConnectionModeChangeComplete returned an error: 0x80000004";

// Codes are matched whole, not by their low part: 0x80118006 maps to CF_R_INVALID_POINTER,
// 0x80B18006 to CF_R_FAIL. A code must be mapped only once, since 0x80000004, which is
// CF_R_INVALID_ARGUMENTS itself, would come out of a second pass as CF_R_FAIL.
TEST(RuntimeResultMappingTest, MapsEveryListedCodeAndFailsTheRest) {
  struct Case {
    std::uint32_t runtimeCode;
    CFRESULT expected;
  };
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
  // The four values follow the order of a completion: result, reference, name, code. Tests change
  // the last one to tell one hand-over from another.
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
    // A default thread id stands for no thread, so the comparison below also fails when the
    // callback was never called.
    std::thread::id calledOn;
    modeCallback_.OnCompletion([&] { calledOn = std::this_thread::get_id(); });
    channel.ReportFailure(CF_R_INVALID_ARGUMENTS);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
  }
  EXPECT_THAT(OnlyCompletion(modeCallback_), ElementsAre(U4(CF_R_INVALID_ARGUMENTS), "empty", "empty", "empty"));
  EXPECT_THAT(Traces(), IsEmpty());
}

// A channel without a callback is valid, and both ways of reporting simply do nothing. Callers
// need no null check of their own.
TEST_F(CommandBaseTest, WithoutACallbackNothingIsCalledOrTraced) {
  const ModeCallbackChannel channel(nullptr);
  channel.ReportFailure(CF_R_INVALID_ARGUMENTS);
  channel.HandOver(SomeVariants());
  EXPECT_THAT(Traces(), IsEmpty());
}

TEST_F(CommandBaseTest, HandOverRunsALambdaCommandNamedAfterTheCallback) {
  const ModeCallbackChannel channel(&modeCallback_);
  ModeCallbackChannel::Variants variants = SomeVariants();
  // Making the command does not run it. That leaves room to look at its name and the reference
  // count, and to change the variants first.
  CCfPtr<HmiShd::CThreadCommandLambda> command = channel.MakeNamedCommand(variants);
  ASSERT_TRUE(command);

  CCfString name;
  ASSERT_EQ(command->GetName(name.OutPtr()), CF_S_OK);
  EXPECT_STREQ(name.Text(), L"IConnectionModeChangeReply::OnConnectionModeChangeComplete");
  // The closure holds its own callback reference and borrows the variants: the completion
  // sees them as they are when it runs, without a copy.
  EXPECT_EQ(modeCallback_.References(), 2u);
  // The completion must show 8, not the 7 that was there when the command was made. Because the
  // variants are borrowed, they have to outlive the command's run.
  variants[3] = CCfVariant(8u);

  CConnectionCommandBase::InvokeCallback(command.get());
  EXPECT_THAT(OnlyCompletion(modeCallback_),
              ElementsAre(U4(0), "sref:" + RefText(IdParts(sim_test::plant::kPlant1Plc1)), "str:\"PLANT1::PLC1\"", U4(8)));
  // Releasing the command destroys the closure and its callback reference, which takes the count
  // from 2 back to the channel's own 1.
  command.Release();
  EXPECT_EQ(modeCallback_.References(), 1u);
}

// Lambda commands made by the module; with refuseLambdas set they cannot be made.
std::uint32_t g_lambdasAsked = 0;
// The gate is a plain function, so its switch and its counter live outside the test, which has to
// reset the counter itself.
bool g_refuseLambdas = false;
// True lets an allocation go ahead. Other types pass uncounted, while a lambda command is counted
// even when it is refused.
bool CountLambdas(const std::type_info& type) {
  if (type != typeid(HmiShd::CThreadCommandLambda)) return true;
  ++g_lambdasAsked;
  return !g_refuseLambdas;
}

// The worker's hand-overs run in one kept lambda command, which holds neither the callback
// nor a live command between them; one that cannot be made still ends the request once.
TEST_F(CommandBaseTest, KeptHandOverRunsEveryHandOverInOneCommandAndHoldsNothingBetween) {
  g_lambdasAsked = 0;
  SetAllocationGate(CountLambdas);
  // Later counts are compared with this starting value, so commands alive for other reasons do not
  // matter.
  const std::uint32_t liveCommands = LiveObjects(LiveKind::kCommand);
  {
    // Declared outside the channels' scopes, so it outlives each channel that uses it, as a kept
    // command must.
    CKeptHandOver kept;
    g_refuseLambdas = true;
    {
      ModeCallbackChannel channel(&modeCallback_);
      channel.UseKeptHandOver(kept);
      // No lambda command can be made here, so the variants are not delivered. The client gets one
      // completion with CF_R_OUT_OF_MEMORY instead and is not left waiting.
      channel.HandOver(SomeVariants());
    }
    EXPECT_THAT(OnlyCompletion(modeCallback_), ElementsAre(U4(CF_R_OUT_OF_MEMORY), "empty", "empty", "empty"));
    // The refusal is not remembered: the same kept object makes its command at the next hand-over.
    g_refuseLambdas = false;
    // The second round reuses the command made in the first. Expecting 9 there shows that it
    // delivers the new variants and not those of the round before.
    for (std::uint32_t value : {7u, 9u}) {
      SCOPED_TRACE(value);
      modeCallback_.Clear();
      ModeCallbackChannel channel(&modeCallback_);
      channel.UseKeptHandOver(kept);
      ModeCallbackChannel::Variants variants = SomeVariants();
      variants[3] = CCfVariant(value);
      channel.HandOver(variants);
      EXPECT_THAT(OnlyCompletion(modeCallback_), ElementsAre(U4(0), "sref:" + RefText(IdParts(sim_test::plant::kPlant1Plc1)),
                                                             "str:\"PLANT1::PLC1\"", U4(value)));
      // A count of 2 would mean that the kept command still holds the callback, and the client's
      // object could then not go away while the command sits idle.
      EXPECT_EQ(modeCallback_.References(), 1u) << "only the channel's own";
      EXPECT_EQ(LiveObjects(LiveKind::kCommand), liveCommands) << "an idle kept command is held by nobody";
    }
    EXPECT_EQ(g_lambdasAsked, 2u) << "one refused, then one made for both hand-overs";
  }
  // The gate would otherwise stay in place and go on counting in the tests that follow.
  SetAllocationGate(nullptr);
  EXPECT_EQ(LiveObjects(LiveKind::kCommand), liveCommands);
  EXPECT_EQ(modeCallback_.References(), 0u);
}

TEST_F(CommandBaseTest, AFailingCallbackIsTracedInBothHandOvers) {
  struct Case {
    const char* name;
    CFRESULT returned;
    bool traced;
  };
  // The value 1 is not zero but still counts as success, so the trace depends on a failure code
  // and not on anything other than 0.
  const Case cases[] = {{"failure code", CF_R_INVALID_ARGUMENTS, true}, {"success code 1", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTraces();
    modeCallback_.ReturnOnCompletion(c.returned);
    const ModeCallbackChannel channel(&modeCallback_);
    channel.ReportFailure(CF_R_FAIL);
    channel.HandOver(SomeVariants());
    // Two equal traces are expected, one from ReportFailure and one from HandOver, since both
    // check what the callback returns.
    const std::vector<std::string> expected =
        c.traced ? std::vector<std::string>{kModeErrorTrace, kModeErrorTrace} : std::vector<std::string>{};
    EXPECT_EQ(Traces(), expected);
  }
}

TEST_F(CommandBaseTest, InvokeCallbackWithoutACommandReportsThePrecondition) {
  CConnectionCommandBase::InvokeCallback(nullptr);
  EXPECT_THAT(Traces(), ElementsAre("Precondition unsatisfied. Function: HmiGfx::CConnectionCommandBase::InvokeCallback, "
                                    "Condition: nullptr != pThrdCommand. Will return."));
}

TEST_F(CommandBaseTest, AppendHostIdsSkipsNullReferencesAndKeepsTheOrder) {
  using namespace sim_test::plant;
  // A reference counts as null in two ways: without a handle, like refs[1], or with all six words
  // zero, like refs[2]. Five references minus these two, plus the identifier already in the list,
  // give the 4 expected below.
  RefList refs(5);
  refs[0].SetParts(2, 20, 2, 0, 0, 0);
  // refs[1] stays without a handle.
  refs[2].SetParts(0, 0, 0, 0, 0, 0);
  refs[3].SetParts(1, 20, 1, 0, 0, 0);
  refs[4].SetParts(0, 0, 0, 0, 0, 7);  // one word set: not null
  DynVar hostIds;
  hostIds.append(Id(kPlant1Drive7));  // what is there already stays first
  // The references are moved in, so refs is not used after this call.
  CConnectionCommandBase::AppendHostIds(hostIds, std::move(refs));

  ASSERT_EQ(hostIds.size(), 4u);
  EXPECT_EQ(*hostIds.getAt(0), Id(kPlant1Drive7));
  EXPECT_EQ(*hostIds.getAt(1), Id(kPlant2Scanner));
  EXPECT_EQ(*hostIds.getAt(2), Id(kPlant1Plc1));
  EXPECT_EQ(*hostIds.getAt(3), PerixIdentifierVar({0, 0, 0, 0, 0, 7}));
}

TEST_F(CommandBaseTest, AwaitReplyResetsTheEventOrTracesTheTimeOut) {
  NORVEVENT event = NorvCreateEvent(0, 0, nullptr);
  NorvSetEvent(event);
  EXPECT_TRUE(AwaitReply(event, "F"));
  // The successful wait above has reset the event, so this second wait has nothing to wake it.
  norv_standin::TimeOutWaitsOn(event);  // an unset event would now block; the hook answers 258 instead
  EXPECT_FALSE(AwaitReply(event, "F"));
  // The hook is tied to this event and has to go before the last part, where a plain wait must see
  // the event's real state.
  norv_standin::ClearWaitHooks();
  EXPECT_THAT(Traces(), ElementsAre("F : timeout reading connections"));

  NorvSetEvent(event);
  // The event is set this time and the wait is still made to time out. This separates the timeout
  // path from the state of the event.
  norv_standin::TimeOutNextWaits(1);
  EXPECT_FALSE(AwaitReply(event, "G"));
  EXPECT_EQ(NorvWaitForSingleEvent(event, 0), NORV_WAIT_OBJECT_0) << "a timed-out wait leaves the event as it was";
  // The fixture counts live events when the test ends, so the event has to be destroyed here.
  NorvDestroyEvent(event);
}

// The walk over lists whose walk and count disagree, entries the names map lacks, and
// unresolved names, checked on the error-list columns.
class ReplyWalkTest : public CommandBaseTest {
 protected:
  // Runs lists through the same filling step for every walk test and returns the completion as
  // text. The references held on the lists end with this call, so a test can expect their counts
  // to be 0 afterwards.
  std::vector<std::string> Deliver(std::vector<CFakeList<Hmi::IConnectionError>*> lists, const NamesMap& names,
                                   const UnresolvedNamesMap& unresolved) {
    ErrorLists held;
    for (auto* list : lists) held.emplace_back(list);
    ModeCallbackChannel::Variants variants;
    // CF_S_OK is only the result to report if the walk succeeds. When the walk fails, its failure
    // takes that place and the columns stay empty.
    FillReplyVariants(variants, CF_S_OK, held, names, unresolved, ErrorListColumns{});
    Completion completion(variants.begin(), variants.end());
    return Describe(completion);
  }

  // Connection and Ref build the same six words in two types, so an entry made with Connection(1)
  // is found in a names map under Ref(1).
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
  // Connection 2 is left out on purpose: its row is kept, with a null name.
  const NamesMap names{{Ref(1), CCfString(L"PLANT1::PLC1")}, {Ref(3), CCfString(L"PLANT1::Drive7")}};
  // Zeta is inserted first, but the map is walked in key order, so PLANT1::Nowhere comes out ahead
  // of it.
  const UnresolvedNamesMap unresolved{{CCfString(L"PLANT2::Zeta"), CCfREF()},
                                      {CCfString(L"PLANT1::Nowhere"), CCfREF()}};

  // Three entries and two unresolved names give five rows. The unresolved ones have a zero
  // reference and the code 2147483676, which is 0x8000001C. The entries keep their runtime codes
  // unmapped: 0x8011800E appears as 2148630542.
  EXPECT_THAT(Deliver({&listA, &listB}, names, unresolved),
              ElementsAre(U4(0),
                          "SREF[1.20.1.0.0.0, 1.20.2.0.0.0, 1.20.3.0.0.0, 0.0.0.0.0.0, 0.0.0.0.0.0]",
                          "STR[\"PLANT1::PLC1\", null, \"PLANT1::Drive7\", \"PLANT1::Nowhere\", \"PLANT2::Zeta\"]",
                          "U4[2148630542, 0, 5, 2147483676, 2147483676]"));
  for (const auto* list : {&listA, &listB}) {
    EXPECT_EQ(list->LiveIterators(), 0) << "every iterator is destroyed";
    EXPECT_EQ(list->CountsAsked(), 1) << "each list is counted once";
    EXPECT_EQ(list->References(), 0u);
  }
  EXPECT_EQ(listA.EndsAsked(), 1) << "the end is asked for once per list";
}

// The rows are what the walks yield: a count that claims more, fewer, or wraps a 32-bit sum
// with another list's or with the unresolved names, neither loses a row nor makes one.
TEST_F(ReplyWalkTest, RowsAreWhatTheWalkYieldsWhateverTheCountsAnnounce) {
  CFakeErrorEntry first(Connection(1), 0);
  CFakeErrorEntry second(Connection(2), 7);
  CFakeErrorEntry third(Connection(3), 0);
  const UnresolvedNamesMap unresolved{{CCfString(L"PLANT1::Nowhere"), CCfREF()}};
  struct Case {
    const char* name;
    std::uint32_t firstAnnounced;   // of a list holding first and second
    std::uint32_t secondAnnounced;  // of a list holding third
  };
  // A 32-bit sum of the counts would mislead. 0xFFFFFFFF plus 1 for the second list wraps to 0,
  // and the unresolved name makes it 1, although there are four rows to deliver.
  const Case cases[] = {
      {"as held", 2, 1},
      {"fewer than held", 1, 0},
      {"none", 0, 0},
      {"more than held", 3, 100000000},
      {"a claim that wraps with the unresolved name", 0xFFFFFFFFu, 1},
      {"claims that wrap together", 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  // One expectation serves every row of the table, since only the announced counts change and not
  // what the lists hold.
  const std::vector<std::string> expected = {
      U4(0), "SREF[1.20.1.0.0.0, 1.20.2.0.0.0, 1.20.3.0.0.0, 0.0.0.0.0.0]",
      "STR[null, null, null, \"PLANT1::Nowhere\"]", "U4[0, 7, 0, 2147483676]"};
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    CFakeList<Hmi::IConnectionError> listA({&first, &second}, testCase.firstAnnounced);
    CFakeList<Hmi::IConnectionError> listB({&third}, testCase.secondAnnounced);
    EXPECT_EQ(Deliver({&listA, &listB}, {}, unresolved), expected);
    EXPECT_EQ(listA.LiveIterators() + listB.LiveIterators(), 0);
  }
}

// More rows than the columns were first made for: they grow, and every row is kept in order.
TEST_F(ReplyWalkTest, ColumnsGrowPastWhatTheCountsAnnounced) {
  // Three rows beyond the trusted number, so the columns have to grow even when the list announces
  // 0xFFFFFFFF.
  const std::uint32_t held = kRowsTrustedAtOnce + 3;
  // This vector owns the entries and pointers only borrows them. Each entry is allocated on its
  // own, so its address stays the same while the vector grows.
  std::vector<std::unique_ptr<CFakeErrorEntry>> entries;
  std::vector<Hmi::IConnectionError*> pointers;
  for (std::uint32_t i = 0; i < held; ++i) {
    // Each entry's code is its position, so the last cell can only equal held - 1 if no row was
    // lost or moved.
    entries.push_back(std::make_unique<CFakeErrorEntry>(Connection(i + 1), i));
    pointers.push_back(entries.back().get());
  }
  for (const std::uint32_t announced : {0u, 5u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(announced);
    CFakeList<Hmi::IConnectionError> list(pointers, announced);
    ErrorLists lists;
    lists.emplace_back(&list);
    std::array<CCfSafeArray, ErrorListColumns::kCount> columns;
    ASSERT_EQ(WalkReplyLists(lists, {}, {}, ErrorListColumns{}, columns), CF_S_OK);
    std::uint32_t count = 0;
    ASSERT_EQ(columns[1].GetElementCount(&count), CF_S_OK);
    // The count must match exactly: spare room left over from growing, or from a count announced
    // too high, would show the client rows that do not exist.
    ASSERT_EQ(count, held);
    CCfSafeArray& codes = columns[1];
    const CCfSafeArrayAccess<std::uint32_t> cells(codes);
    // Stops the test before the cells are read through a null pointer.
    ASSERT_NE(cells.Data(), nullptr);
    EXPECT_EQ(cells.Data()[0], 0u);
    EXPECT_EQ(cells.Data()[held - 1], held - 1);
  }
}

// An answer the module cannot turn into rows fails as a whole: the failure comes as the
// result with no columns, never as a success with fewer rows or rows never written.
TEST_F(ReplyWalkTest, AnAnswerThatCannotBeWalkedOrStoredFails) {
  CFakeErrorEntry first(Connection(1), 0);
  CFakeErrorEntry second(Connection(2), 7);
  // The same entry forty times over is enough, because the walk makes a row for each element and
  // does not look for duplicates.
  std::vector<Hmi::IConnectionError*> many(40, &first);
  const UnresolvedNamesMap unresolved{{CCfString(L"PLANT1::Nowhere"), CCfREF()}};
  struct Case {
    const char* name;
    std::vector<Hmi::IConnectionError*> entries;
    std::uint32_t announced;
    std::uint32_t arrayLimit;  // elements the framework can make at most (0: any)
    CFRESULT expected;
  };
  // In the second row, two entries and one unresolved name need three rows against a limit of 2.
  // In the third, 40 entries and the name need 41 against 20, while the announced count of 1 lets
  // the columns start small and fail only on growing.
  const Case cases[] = {
      {"a null entry before the end", {&first, nullptr, &second}, 3, 0, CF_R_FAIL},
      {"columns that cannot be made", {&first, &second}, 2, 2, CF_R_OUT_OF_MEMORY},
      {"columns that cannot grow", many, 1, 20, CF_R_OUT_OF_MEMORY},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    cf_core_standin::SetArrayElementLimit(testCase.arrayLimit);
    CFakeList<Hmi::IConnectionError> list(testCase.entries, testCase.announced);
    const std::vector<std::string> delivered = Deliver({&list}, {}, unresolved);
    // Lifted right after the delivery, before anything is checked, so the limit cannot reach the
    // next row or a later test.
    cf_core_standin::SetArrayElementLimit(0);
    EXPECT_EQ(delivered, (std::vector<std::string>{U4(testCase.expected), "empty", "empty", "empty"}));
    // The walk has to destroy its iterator on the failing paths as well, including when it stops
    // at a null entry halfway.
    EXPECT_EQ(list.LiveIterators(), 0);
  }
}

}  // namespace
}  // namespace HmiGfx::Testing
