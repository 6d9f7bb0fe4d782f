// The parameter command, driven as the worker drives it, against the simulated runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "commands/change_conn_command.h"
#include "platform/foundation/foundation_control.h"
#include "tests/commands/command_fixture.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Drives CChangeConnCommand against the simulated plant and compares what the client callback
// records, what is traced and which WriteParameters calls the simulator's journal holds. Small
// builders make the key and value arrays in the shapes a caller can pass: strings or variants,
// shifted lower bounds, an index range that overflows. One table holds requests that must fail, a
// second the pairs that must arrive, and the last test a parameter the runtime itself turns down.
// Rows of a table share one callback and one journal, so both are cleared before each run.
constexpr const char* kFunction = "HmiGfx::CChangeConnCommand::Execute";

// A failure leaves the three columns as empty variants. That differs from a success without rows,
// which carries empty arrays and reads "SREF[]", "STR[]", "U4[]".
std::vector<std::string> Failure(std::uint32_t code) { return {U4(code), "empty", "empty", "empty"}; }
// The text brings its own separator, because the command's traces differ there: ": Invalid
// Arguments passed" but " : timeout reading connections".
std::string Traced(const char* text) { return std::string(kFunction) + text; }

// One-dimensional, from lowerBound upwards.
CCfSafeArray Strings(std::initializer_list<const wchar_t*> texts, std::int32_t lowerBound = 0) {
  CCfSafeArray array(CF_VT_STRING, 1, static_cast<std::uint32_t>(texts.size()), lowerBound);
  // PutElement takes the array's own index, not an offset from 0. With a lowerBound of 7, two
  // texts go to indexes 7 and 8.
  std::int32_t i = lowerBound;
  for (const wchar_t* text : texts) {
    const CCfString element(text);
    const CFSTR handle = element.GetCFSTR();
    array.PutElement(&i, &handle);
    ++i;
  }
  return array;
}

// Two keys from the top of the index range, the second one past it, written through the storage.
CCfSafeArray KeysPastTheTop() {
  // 0x7FFFFFFF is the largest std::int32_t, so the first key has index 2147483647 and the second
  // would need 2147483648. No signed 32-bit index can name it, which is why both are stored by
  // offset below instead of with PutElement.
  CCfSafeArray array(CF_VT_STRING, 1, 2, 0x7FFFFFFF);
  void* data = nullptr;
  array.AccessData(&data);
  // The temporary CCfString ends with this statement, so the slot gets a string from CopyOut and
  // not the temporary's own handle.
  static_cast<CFSTR*>(data)[0] = CCfString(L"rack").CopyOut();
  static_cast<CFSTR*>(data)[1] = CCfString(L"slot").CopyOut();
  array.UnaccessData();
  return array;
}

// Elements of a variant array may differ in type, so a row can mix strings with a number. The
// lower bound is 0, which lets the vector index serve as the array index.
CCfSafeArray Variants(const std::vector<CCfVariant>& values) {
  CCfSafeArray array(CF_VT_VARIANT, 1, static_cast<std::uint32_t>(values.size()), 0);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(values.size()); ++i) array.PutElement(&i, &values[i].Get());
  return array;
}

CCfVariant Text(const wchar_t* text) { return CCfVariant::String(CCfString(text)); }

class ChangeConnCommandTest : public CommandFixture {
 protected:
  // Execute has finished and the command has been released when this returns, so callers may pass
  // temporaries and check the callback straight afterwards.
  void RunChange(const CCfSREF& connectionId, const CCfSafeArray& keys, const CCfSafeArray& values) {
    Run(new CChangeConnCommand(connectionId.Get(), keys, values, &changeCallback_));
  }
};

TEST_F(ChangeConnCommandTest, FailureHandling) {
  struct Case {
    const char* name;
    // Called just before the row's command runs, so an injected fault meets that row only.
    // Injecting while the table is built would put every fault in place at once.
    std::function<void()> arrange;
    std::function<CCfSREF()> connection;
    std::function<CCfSafeArray()> keys;
    std::function<CCfSafeArray()> values;
    std::vector<std::string> expected;  // empty: no completion at all
    std::vector<std::string> traces;
    // 0 means the request was turned down before the runtime was asked to write, 1 that the
    // failure came after the call.
    std::size_t writes;
  };
  const auto plc1 = [] { return SrefOf(kPlant1Plc1); };
  const auto twoKeys = [] { return Strings({L"ip", L"slot"}); };
  const auto twoValues = [] { return Strings({L"1.2.3.4", L"3"}); };
  const std::vector<std::string> invalid = Failure(CF_R_INVALID_ARGUMENTS);
  const std::vector<std::string> invalidTraced = {Traced(": Invalid Arguments passed")};
  // The same runtime code ends differently by route. 0x80118006 as a refusal of the call becomes
  // CF_R_INVALID_ARGUMENTS with a trace; as the result inside an answer it reaches the client
  // unchanged and untraced. A missing service is mapped: 0x80118019 arrives as 0x80000019.
  const Case cases[] = {
      {"no connection id", [] {}, [] { return CCfSREF(); }, twoKeys, twoValues, invalid, invalidTraced, 0},
      {"a name the system source does not know", [] {}, [] { return SrefOfName(kUnknownConnection); }, twoKeys,
       twoValues, invalid, {}, 0},
      {"connection service missing",
       [] { Inject(sim::Operation::GetConnectionInterface, sim_test::InterfaceMissing(0x80118019u)); }, plc1, twoKeys,
       twoValues, Failure(0x80000019u), {Traced(": Failed to get IHmiConnection interface")}, 0},
      {"three keys, two values", [] {}, plc1, [] { return Strings({L"ip", L"slot", L"rack"}); }, twoValues, invalid,
       invalidTraced, 0},
      {"keys missing", [] {}, plc1, [] { return CCfSafeArray(); }, twoValues, invalid, invalidTraced, 0},
      {"two-dimensional values", [] {}, plc1, [] { return Strings({L"ip"}); },
       [] { return CCfSafeArray(CF_VT_STRING, 2, 1, 0); }, invalid, invalidTraced, 0},
      {"two-dimensional keys", [] {}, plc1, [] { return CCfSafeArray(CF_VT_STRING, 2, 1, 0); },
       [] { return Strings({L"x"}); }, invalid, invalidTraced, 0},
      {"keys of 32-bit values", [] {}, plc1, [] { return CCfSafeArray(CF_VT_UINT32, 1, 2, 0); }, twoValues, invalid,
       invalidTraced, 0},
      {"keys past the top of the index range", [] {}, plc1, KeysPastTheTop, [] { return Strings({L"7", L"9"}); },
       invalid, invalidTraced, 0},
      {"only empty keys and values", [] {}, plc1, [] { return Strings({L"", L""}); },
       [] { return Strings({L"", L""}); }, invalid, invalidTraced, 0},
      {"WriteParameters refused, code not passed on",
       [] { Inject(sim::Operation::WriteParameters, sim_test::Refuse(0x80118006u)); }, plc1, twoKeys, twoValues,
       invalid, invalidTraced, 1},
      {"no answer",
       [] {
         // The two settings belong together: the answer is withheld, and the one wait for it is
         // made to time out at once.
         Inject(sim::Operation::WriteParameters, sim_test::NeverAnswer());
         norv_standin::TimeOutNextWaits(1);
       },
       plc1, twoKeys, twoValues, Failure(CF_R_FAIL), {Traced(" : timeout reading connections")}, 1},
      {"answer with a failure result, not mapped",
       [] { Inject(sim::Operation::WriteParameters, sim_test::FailResult(0x80118006u)); }, plc1, twoKeys, twoValues,
       Failure(0x80118006u), {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changeCallback_.Clear();
    ClearTraces();
    // Without this the write counts would add up: the row after a refused write would find 2
    // entries instead of 1.
    Sim().ClearJournal();
    c.arrange();

    RunChange(c.connection(), c.keys(), c.values());

    // OnlyCompletion fails the test when there is no completion, so a row expecting none has to
    // look at the list itself.
    if (c.expected.empty()) {
      EXPECT_THAT(changeCallback_.Completions(), IsEmpty());
    } else {
      EXPECT_EQ(OnlyCompletion(changeCallback_), c.expected);
    }
    EXPECT_EQ(Traces(), c.traces);
    EXPECT_EQ(Calls(sim::Operation::WriteParameters).size(), c.writes);
    // The simulator has to be idle before its faults are cleared, or work left from this row could
    // run under the next row's settings.
    ASSERT_TRUE(Sim().WaitIdle());
    Sim().ReleaseUnanswered();
    Sim().ClearFaults();
  }
}

// Pairs are dropped whole: keys {ip, slot} with values {"", "3"} write only slot=3. In the variant
// row the key at index 1 is a number, so its value "x" is not written either.
TEST_F(ChangeConnCommandTest, EveryPairWithKeyAndValueReachesTheRuntime) {
  struct Case {
    const char* name;
    CCfSafeArray keys;
    CCfSafeArray values;
    Pairs written;
  };
  // Position decides, not index. With keys from -2 and values from 7, the third key sits at index
  // 0 and the third value at index 9, and they still form slot=3.
  const Case cases[] = {
      {"two pairs", Strings({L"ip", L"slot"}), Strings({L"1.2.3.4", L"3"}), {{"ip", "1.2.3.4"}, {"slot", "3"}}},
      {"an empty key is skipped", Strings({L"ip", L""}), Strings({L"1.2.3.4", L"3"}), {{"ip", "1.2.3.4"}}},
      {"an empty value is skipped", Strings({L"ip", L"slot"}), Strings({L"", L"3"}), {{"slot", "3"}}},
      {"arrays of variants take only their strings", Variants({Text(L"ip"), CCfVariant(5u), Text(L"rack")}),
       Variants({Text(L"1.2.3.4"), Text(L"x"), Text(L"1")}), {{"ip", "1.2.3.4"}, {"rack", "1"}}},
      {"string keys with variant values", Strings({L"slot"}), Variants({Text(L"4")}), {{"slot", "4"}}},
      // The i-th key with the i-th value, each counted from its own lower bound.
      {"keys from 0, values from 1", Strings({L"ip", L"slot"}), Strings({L"1.2.3.4", L"3"}, 1),
       {{"ip", "1.2.3.4"}, {"slot", "3"}}},
      {"both from 1", Strings({L"ip", L"slot"}, 1), Strings({L"1.2.3.4", L"3"}, 1), {{"ip", "1.2.3.4"}, {"slot", "3"}}},
      {"keys from -2, values from 7", Strings({L"ip", L"rack", L"slot"}, -2), Strings({L"1.2.3.4", L"0", L"3"}, 7),
       {{"ip", "1.2.3.4"}, {"rack", "0"}, {"slot", "3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changeCallback_.Clear();
    Sim().ClearJournal();
    RunChange(SrefOf(kPlant1Plc1), c.keys, c.values);
    EXPECT_THAT(OnlyCompletion(changeCallback_), ElementsAre(U4(0), "SREF[]", "STR[]", "U4[]"));
    const std::vector<sim::JournalEntry> writes = Calls(sim::Operation::WriteParameters);
    // All pairs of a request travel in one call. The assertion also guards the reads of writes[0]
    // below.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].parameters, c.written);
    EXPECT_THAT(writes[0].identifiers, ElementsAre(IdParts(kPlant1Plc1)));
  }
  // Traces are not cleared between rows, so this one check covers the whole table.
  EXPECT_THAT(Traces(), IsEmpty());
}

// The request as a whole succeeds with 0 although "colour" is turned down. The row names the
// connection and the code, not the parameter.
TEST_F(ChangeConnCommandTest, AParameterTheRuntimeRejectsBecomesARow) {
  RunChange(SrefOfName(kPlant2Scanner), Strings({L"port", L"colour"}), Strings({L"103", L"red"}));
  EXPECT_THAT(OnlyCompletion(changeCallback_),
              ElementsAre(U4(0), ConnectionsText({kPlant2Scanner}), "STR[\"PLANT2::Scanner\"]",
                          "U4[" + std::to_string(sim::kCodeInvalidArgument) + "]"));
  // The accepted port is stored in spite of its rejected neighbour, and ip, which the request did
  // not mention, keeps its value.
  const std::optional<sim::ConnectionModel> scanner = Sim().FindConnection(kPlant2Scanner);
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->parameters, (Pairs{{"ip", "10.0.0.20"}, {"port", "103"}}));
}

}  // namespace
}  // namespace HmiGfx::Testing
