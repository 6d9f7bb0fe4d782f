// Client arrays are read as what the framework says they are. Every operation that takes
// items or system designations refuses an array that does not hold SREFs, is passed by
// reference, has more than one dimension or has indexes past the top of the index range,
// with its precondition report, before anything reaches the broker; these checks come after
// the operation's other checks. An array whose lower bound is not 0 is read from its own
// lower bound.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;
using sim::Operation;

using Call = std::function<CFRESULT(HmiGfx::IConnectionSource&, RecordingClient&, const CFVARIANT&)>;

// Checks how the component's operations treat the arrays a client passes in. A table of operations
// is crossed with a table of malformed arrays, and every pair must be refused with one exact
// precondition report and without a runtime call. Further tests cover the index limits of key and
// value arrays, the precedence of the null callback check, and arrays that are unusual but valid.
// Refusals are visible at once in the return value and the traces, while accepted calls are
// awaited through the recording client and then compared with the runtime's journal.
struct ItemOperation {
  const char* name;       // the operation's function text after "HmiGfx::CConnectionSource::"
  const char* parameter;  // as the condition texts name it
  Call call;
};

class ClientArraysTest : public E2eFixture {
 protected:
  // A test may leave its subscription open. It is ended and released here, before the base fixture
  // takes down what it depends on.
  void TearDown() override {
    if (subscription_ != nullptr) {
      subscription_->Unsubscribe();
      subscription_->Release();
      subscription_ = nullptr;
    }
    E2eFixture::TearDown();
  }

  // ReadConnections appears twice because its overload with a filter checks a parameter of another
  // name. The names must match the condition texts letter for letter: GetConnectionStatus says
  // ItemsIDArray, the others ItemIDArray. The lambdas that capture this use the fixture's filter_
  // and subscription_, so the table must not outlive the fixture.
  std::vector<ItemOperation> ItemOperations() {
    return {
        {"ReadConnections", "ItemIDArray",
         [](auto& s, auto& c, const CFVARIANT& items) { return s.ReadConnections(items, c.Read()); }},
        {"ReadConnections", "SystemIdArray",
         [this](auto& s, auto& c, const CFVARIANT& systems) {
           return s.ReadConnections(systems, filter_.Get(), c.Read());
         }},
        {"GetConnectionStatus", "ItemsIDArray",
         [](auto& s, auto& c, const CFVARIANT& items) { return s.GetConnectionStatus(items, c.Status()); }},
        {"SetConnectionMode", "ItemIDArray",
         [](auto& s, auto& c, const CFVARIANT& items) { return s.SetConnectionMode(items, 1, c.Mode()); }},
        {"Subscribe", "ItemIDArray",
         [this](auto& s, auto& c, const CFVARIANT& items) {
           return s.Subscribe(items, c.Notification(), &subscription_);
         }},
    };
  }

  // Keeps the precondition reports and drops all other traces; rfind with position 0 is a
  // starts-with test. The tests compare the whole vector, so a second report for the same call
  // would fail them as well.
  std::vector<std::string> CallChecksTraces() const {
    std::vector<std::string> texts;
    for (const std::string& text : Traces()) {
      if (text.rfind("Precondition unsatisfied.", 0) == 0) texts.push_back(text);
    }
    return texts;
  }

  const String filter_{L"*"};
  HmiGfx::IConnectionSourceSubscription* subscription_ = nullptr;
};

// Five operations times eight arrays give 40 calls. Each array breaks one rule, so the expected
// condition shows which check refused it.
TEST_F(ClientArraysTest, ArraysThatAreNotWhatTheyClaimAreRefusedBeforeAnythingIsPosted) {
  Variant valid = ByRef({kPlant1Plc1});
  // The variant's type word claims SREFs while the array itself holds strings. The type word alone
  // cannot reveal this, so the refusal has to come from the element type stored in the array.
  const Variant strings = ArrayOfType(CF_VT_STRING, 0x2034, 3);
  const Variant numbers = ArrayOfType(CF_VT_UINT32, 0x2034, 3);
  const Variant variants = ArrayOfType(CF_VT_VARIANT, 0x2034, 3);
  const Variant stringArray = ArrayOfType(CF_VT_STRING, 0x2032, 2);  // honest, but no SREFs
  const Variant variantArray = ArrayOfType(CF_VT_VARIANT, 0x2030, 2);
  // A shape is a list of pairs of element count and lower bound. Here both dimensions hold one
  // element from index 0, so the number of dimensions is all that is wrong.
  const Variant twoDimensions = ShapedRefItems({IdParts(kPlant1Plc1)}, {{1, 0}, {1, 0}});
  // Two elements from INT_MAX: the first has index 0x7FFFFFFF, and the second would need an index
  // that a 32-bit signed integer cannot hold.
  const Variant pastTheTop = ShapedRefItems(PartsOf({kPlant1Plc1, kPlant1Plc2}), {{2, INT_MAX}});
  // Refers to valid instead of holding an array of its own, so valid has to stay alive and
  // unchanged until the last call.
  const CFVARIANT byReference = ByReference(valid);

  struct Case {
    const char* name;
    CFVARIANT array;
    const char* condition;  // with %s for the parameter
  };
  const Case cases[] = {
      {"strings typed as SREFs", strings.Get(), "CF_VT_SREF == CfSafeArrayGetVartype(%s.parray)"},
      {"numbers typed as SREFs", numbers.Get(), "CF_VT_SREF == CfSafeArrayGetVartype(%s.parray)"},
      {"variants typed as SREFs", variants.Get(), "CF_VT_SREF == CfSafeArrayGetVartype(%s.parray)"},
      {"an array of strings", stringArray.Get(), "CF_VT_SREF == CfSafeArrayGetVartype(%s.parray)"},
      {"an array of variants", variantArray.Get(), "CF_VT_SREF == CfSafeArrayGetVartype(%s.parray)"},
      {"by reference", byReference, "0 == (CF_VT_BYREF & %s.vt)"},
      {"two dimensions", twoDimensions.Get(), "1 == CfSafeArrayGetDim(%s.parray)"},
      {"indexes past the top of the range", pastTheTop.Get(), "true == IndexRangeHolds(%s.parray)"},
  };

  HmiGfx::IConnectionSource* source = NewSource();
  for (const ItemOperation& operation : ItemOperations()) {
    for (const Case& testCase : cases) {
      SCOPED_TRACE(std::string(operation.name) + " " + operation.parameter + ": " + testCase.name);
      ClearTraces();
      EXPECT_EQ(operation.call(*source, *client_, testCase.array), CF_R_INVALID_ARGUMENTS);
      std::string condition = testCase.condition;
      // Puts the operation's parameter name into the condition, for example "1 ==
      // CfSafeArrayGetDim(SystemIdArray.parray)". Every condition in the table needs one %s:
      // without it find returns npos and replace throws.
      condition.replace(condition.find("%s"), 2, operation.parameter);
      EXPECT_EQ(CallChecksTraces(),
                std::vector<std::string>{std::string("Precondition unsatisfied. Function: HmiGfx::CConnectionSource::") +
                                         operation.name + ", Condition: " + condition +
                                         ". Will return CF_R_INVALID_ARGUMENTS"});
    }
  }
  // The refused Subscribe calls were given the address of this member and must not have stored
  // anything in it.
  EXPECT_EQ(subscription_, nullptr);
  EXPECT_TRUE(Sim().Journal().empty()) << "nothing reached the runtime";
  EXPECT_TRUE(client_->Calls().empty()) << "a refused call has no completion";
}

// Keys and values are walked by index from their lower bounds: an array whose indexes pass
// 0x7FFFFFFF cannot be walked, and is refused as a whole instead of losing its last pairs.
TEST_F(ClientArraysTest, ParameterArraysWhoseIndexesPassTheTopOfTheRangeAreRefused) {
  // The first two cases differ in which array passes the top, and the condition has to name that
  // array. The third is the largest range that still fits: two keys from 0x7FFFFFFE end exactly at
  // 0x7FFFFFFF.
  const Sref connection = Sref::ByName(L"PLANT1::PLC1");
  struct Case {
    const char* name;
    // Lower bounds of the two arrays, which hold two elements each. They may differ, since keys
    // and values are paired by position and not by equal index.
    std::int32_t keysFrom;
    std::int32_t valuesFrom;
    const char* condition;  // null: accepted
  };
  const Case cases[] = {
      {"keys from 0x7FFFFFFF", INT_MAX, 0, "true == IndexRangeHolds(ItemKeyArray.parray)"},
      {"values from 0x7FFFFFFF", 0, INT_MAX, "true == IndexRangeHolds(ItemValueArray.parray)"},
      {"keys from 0x7FFFFFFE, whose last index is the top", INT_MAX - 1, INT_MIN, nullptr},
  };
  HmiGfx::IConnectionSource* source = NewSource();
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    ClearTraces();
    Sim().ClearJournal();
    const Variant keys = StringArray({L"rack", L"slot"}, testCase.keysFrom);
    const Variant values = StringArray({L"7", L"9"}, testCase.valuesFrom);
    // The client collects completions across all cases, so the accepted one is recognised by the
    // count growing by one.
    const std::size_t before = client_->Calls().size();
    const CFRESULT returned = source->ChangeConnParameters(connection.Get(), keys.Get(), values.Get(), client_->Change());
    if (testCase.condition != nullptr) {
      EXPECT_EQ(returned, CF_R_INVALID_ARGUMENTS);
      EXPECT_EQ(CallChecksTraces(),
                std::vector<std::string>{std::string("Precondition unsatisfied. Function: "
                                                     "HmiGfx::CConnectionSource::ChangeConnParameters, Condition: ") +
                                         testCase.condition + ". Will return CF_R_INVALID_ARGUMENTS"});
      EXPECT_TRUE(Sim().Journal().empty()) << "nothing reached the runtime";
      continue;
    }
    ASSERT_EQ(returned, 0u);
    ASSERT_EQ(AwaitCalls(before + 1).size(), before + 1);
    const std::vector<sim::JournalEntry> written = Calls(Operation::WriteParameters);
    ASSERT_EQ(written.size(), 1u);
    // Both pairs must arrive. The last key sits at the highest possible index, where a plain int
    // loop up to and including the upper bound would overflow after its last step.
    EXPECT_EQ(written[0].parameters,
              (std::vector<std::pair<std::string, std::string>>{{"rack", "7"}, {"slot", "9"}}));
  }
  // Only the third case was accepted, so there is one completion for the three calls.
  EXPECT_EQ(client_->Calls().size(), 1u) << "a refused call has no completion";
}

// The checks of what an array holds come after the operation's own checks: an array that
// passes the type tests but fails one of them, given with a null callback, gets the
// callback's code.
TEST_F(ClientArraysTest, ANullCallbackIsReportedBeforeWhatTheArrayHolds) {
  // Every array here would be refused on its own with CF_R_INVALID_ARGUMENTS. Getting
  // CF_R_INVALID_POINTER instead proves that the callback was checked first.
  Variant valid = ByRef({kPlant1Plc1});
  const Variant strings = ArrayOfType(CF_VT_STRING, 0x2034, 2);
  const Variant twoDimensions = ShapedRefItems({IdParts(kPlant1Plc1)}, {{1, 0}, {1, 0}});
  const Variant pastTheTop = ShapedRefItems(PartsOf({kPlant1Plc1, kPlant1Plc2}), {{2, INT_MAX}});
  const CFVARIANT byReference = ByReference(valid);
  const Variant keysPastTheTop = StringArray({L"rack", L"slot"}, INT_MAX);
  const Variant values = StringArray({L"7", L"9"});
  const Sref connection = Sref::ByName(L"PLANT1::PLC1");
  HmiGfx::IConnectionSource* source = NewSource();

  struct Case {
    const char* name;
    std::function<CFRESULT()> call;
    const char* condition;
  };
  std::vector<Case> cases;
  // The lambdas keep these pointers and run after the loop, so the variants have to be locals of
  // the test and not temporaries. Four arrays times three operations, plus the parameter case
  // below, make 13 calls.
  for (const CFVARIANT* items : {&strings.Get(), &twoDimensions.Get(), &pastTheTop.Get(), &byReference}) {
    cases.push_back({"GetConnectionStatus", [&source, items] { return source->GetConnectionStatus(*items, nullptr); },
                     "HmiGfx::CConnectionSource::GetConnectionStatus, Condition: nullptr != pReplyCB"});
    cases.push_back({"SetConnectionMode", [&source, items] { return source->SetConnectionMode(*items, 1, nullptr); },
                     "HmiGfx::CConnectionSource::SetConnectionMode, Condition: nullptr != pReplyCB"});
    // The address for the subscription is null here as well, and the report must still name the
    // callback.
    cases.push_back({"Subscribe", [&source, items] { return source->Subscribe(*items, nullptr, nullptr); },
                     "HmiGfx::CConnectionSource::Subscribe, Condition: nullptr != pNotificationCB"});
  }
  cases.push_back({"ChangeConnParameters",
                   [&] { return source->ChangeConnParameters(connection.Get(), keysPastTheTop.Get(), values.Get(), nullptr); },
                   "HmiGfx::CConnectionSource::ChangeConnParameters, Condition: nullptr != pReplyCB"});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The same operation name occurs once per array, so the index tells the cases apart.
    SCOPED_TRACE(std::string(cases[i].name) + " #" + std::to_string(i));
    ClearTraces();
    EXPECT_EQ(cases[i].call(), CF_R_INVALID_POINTER);
    EXPECT_EQ(CallChecksTraces(), std::vector<std::string>{std::string("Precondition unsatisfied. Function: ") +
                                                           cases[i].condition + ". Will return CF_R_INVALID_POINTER"});
  }
  EXPECT_TRUE(Sim().Journal().empty());
}

TEST_F(ClientArraysTest, ArraysAreReadFromTheirOwnLowerBound) {
  const std::vector<RefParts> parts = PartsOf({kPlant1Plc2, kPlant2Scanner});
  // The indexes run from 1 to 2 here, from -5 to -4 in the next array, and the last one has the
  // single index 3. Code that counted from 0 would miss elements or read outside the array.
  const Variant fromOne = ShapedRefItems(parts, {{2, 1}});
  const Variant fromMinusFive = ShapedRefItems(parts, {{2, -5}});
  const Variant plant2 = ShapedRefItems({RefParts{kPlant2Id, 0, 0, 0, 0, 0}}, {{1, 3}});
  HmiGfx::IConnectionSource* source = NewSource();

  for (const Variant* items : {&fromOne, &fromMinusFive}) {
    const std::size_t before = client_->Calls().size();
    ASSERT_EQ(source->ReadConnections(items->Get(), client_->Read()), 0u);
    ASSERT_EQ(source->GetConnectionStatus(items->Get(), client_->Status()), 0u);
    ASSERT_EQ(source->SetConnectionMode(items->Get(), 1, client_->Mode()), 0u);
    const std::vector<Completion> calls = AwaitCalls(before + 3);
    ASSERT_EQ(calls.size(), before + 3);
    for (std::size_t i = before; i < before + 3; ++i) {
      SCOPED_TRACE(CallbackName(calls[i].callback));
      EXPECT_EQ(calls[i].Result(), 0u);
      // Mode completions are checked for their result only; which connections they reached is
      // taken from the Enable entry in the journal below.
      if (calls[i].callback != Callback::kMode) {
        EXPECT_EQ(SrefRefs(calls[i].At(1)), parts);
      }
    }
  }
  // Looks at the first mode change, the one made with the array that starts at 1. Both of its
  // elements must have reached the runtime.
  EXPECT_EQ(Calls(Operation::Enable).at(0).identifiers.size(), 2u);

  ASSERT_EQ(source->Subscribe(fromOne.Get(), client_->Notification(), &subscription_), 0u);
  ASSERT_NE(subscription_, nullptr);
  ASSERT_EQ(Calls(Operation::SubscribeTags).size(), 1u);
  EXPECT_EQ(Calls(Operation::SubscribeTags)[0].identifiers.size(), 2u);

  // A system designated by an array that starts at 3: only its connections.
  Sim().ClearJournal();
  ASSERT_EQ(source->ReadConnections(plant2.Get(), filter_.Get(), client_->Read()), 0u);
  ASSERT_EQ(Calls(Operation::ReadObjects).size(), 1u);
  // Exactly one system, that of the array's single element. An empty list, or one with a further
  // system, would mean the lower bound of 3 was not respected.
  EXPECT_EQ(Calls(Operation::ReadObjects)[0].systems, std::vector<std::uint32_t>{kPlant2Id});
}

TEST_F(ClientArraysTest, AnArrayOfSrefsIsReadWhateverElseItsTypeClaims) {
  // One shared SREF bit passes the component's check; the array holds SREFs, so every
  // operation reads them as such, the status and mode commands included.
  Variant items = ByRef({kPlant2Gateway});
  // Changes the type word alone; the array still holds SREFs. 0x2004 and the 0x2034 used above
  // have the bit 0x0004 in common, and that is enough to get past the type test. This is the
  // reverse of the strings typed as SREFs, where the type word is right and the content is not.
  items.Ptr()->vt = 0x2004;
  HmiGfx::IConnectionSource* source = NewSource();
  ASSERT_EQ(source->ReadConnections(items.Get(), client_->Read()), 0u);
  ASSERT_EQ(source->GetConnectionStatus(items.Get(), client_->Status()), 0u);
  ASSERT_EQ(source->SetConnectionMode(items.Get(), 1, client_->Mode()), 0u);
  const std::vector<Completion> calls = AwaitCalls(3);
  ASSERT_EQ(calls.size(), 3u);
  for (const Completion& call : calls) {
    SCOPED_TRACE(CallbackName(call.callback));
    EXPECT_EQ(call.Result(), 0u);
  }
  // Relies on completions arriving in the order of the calls: read first, status second. The mode
  // change is checked through the journal instead.
  EXPECT_EQ(SrefRefs(calls[0].At(1)), PartsOf({kPlant2Gateway}));
  EXPECT_EQ(SrefRefs(calls[1].At(1)), PartsOf({kPlant2Gateway}));
  EXPECT_EQ(Calls(Operation::Enable).size(), 1u);
}

}  // namespace
}  // namespace client
