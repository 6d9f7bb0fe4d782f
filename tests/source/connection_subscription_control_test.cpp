// The subscription handle: which identifiers reach the runtime's subscription object, what
// each kind of item list and target answer gives back, and the one target reference.
#include "source/connection_subscription_control.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/cf_core.h"
#include "platform/trace/trace_control.h"
#include "tests/e2e/client_values.h"
#include "tests/e2e/framework_values.h"
#include "tests/source/fake_subscription.h"
#include "tests/support/module_objects.h"
#include "tests/support/sim_runtime_fixture.h"
#include "values/cf_ptr.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using client::RefParts;

// Checks a subscription handle against a fake target that records each call, with the simulated
// runtime resolving the names. AddItems and RemoveItems check the variant, resolve its items and
// send the identifiers on with the sixth word set to the operation's element id; WithElement
// builds that expected form from a copy of the plant's parts. The target's answer to items comes
// back unchanged, while the answer to Unsubscribe is reduced to success or failure. The last
// release of a handle also ends a subscription that Unsubscribe has not ended, so a handle going
// out of scope can add a call to the target's record.
RefParts WithElement(RefParts parts, std::uint32_t elementId) {
  parts[5] = elementId;
  return parts;
}

class SubscriptionControlTest : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override {
    SimRuntimeFixture::SetUp();
    before_ = client::FrameworkValues::Now();
  }
  void TearDown() override {
    EXPECT_EQ(client::FrameworkValues::Now(), before_) << "framework values left alive";
    sim_test::ExpectModuleObjectsReleased();
    SimRuntimeFixture::TearDown();
  }

  // A handle on target with the test's one reference.
  static CCfPtr<IConnectionSourceSubscription> MakeHandle(Hmi::ITagSubscription* target) {
    // A new handle starts with a count of 0, and the smart pointer takes the first reference.
    // Wrapping the same raw pointer without that reference would leave the object without an
    // owner.
    return CCfPtr<IConnectionSourceSubscription>(new CConnectionSubscriptionControl(target));
  }

  // A member, so it outlives the handles in the test bodies, which still call it when they are
  // released.
  FakeSubscription target_;
  client::FrameworkValues before_;
};

TEST_F(SubscriptionControlTest, ItemsReachTheTargetInOrderWithTheOperationsElementId) {
  struct Case {
    const char* name;
    TargetCall call;
    std::uint32_t elementId;
    std::uint32_t answer;  // the target's, returned unchanged
  };
  const Case cases[] = {
      {"AddItems", TargetCall::kAdd, 524565, 0},
      {"AddItems refused", TargetCall::kAdd, 524565, 0x80118004u},
      {"RemoveItems", TargetCall::kRemove, 21, 0},
      {"RemoveItems refused", TargetCall::kRemove, 21, 0x80118019u},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // The handle of the case before was released without Unsubscribe and so left an End call here,
    // which would break the count of one below.
    target_.calls.clear();
    target_.answer = testCase.answer;
    const CCfPtr<IConnectionSourceSubscription> handle = MakeHandle(&target_);
    // Two items by reference, in an order that is not the plant's.
    const client::Variant items = client::RefItems({IdParts(kPlant2Scanner), IdParts(kPlant1Plc1)});
    const CFRESULT result =
        testCase.call == TargetCall::kAdd ? handle->AddItems(items.Get()) : handle->RemoveItems(items.Get());
    EXPECT_EQ(result, testCase.answer);
    ASSERT_EQ(target_.calls.size(), 1u);
    EXPECT_EQ(target_.calls[0].call, testCase.call);
    // The order given by the caller is kept, Scanner before Plc1, and only the sixth word differs
    // from the plant's identifiers.
    EXPECT_EQ(target_.calls[0].identifiers,
              (std::vector<RefParts>{WithElement(IdParts(kPlant2Scanner), testCase.elementId),
                                     WithElement(IdParts(kPlant1Plc1), testCase.elementId)}));
  }
}

TEST_F(SubscriptionControlTest, NamesAreResolvedAndUnknownReferencesStillTravel) {
  const CCfPtr<IConnectionSourceSubscription> handle = MakeHandle(&target_);
  const client::Variant byName = client::NameItems({L"PLANT2::Gateway"});
  EXPECT_EQ(handle->AddItems(byName.Get()), 0u);
  // A reference the resolver does not know (here the null reference) is passed on as well.
  const client::Variant nullRef = client::RefItems({RefParts{}});
  EXPECT_EQ(handle->AddItems(nullRef.Get()), 0u);
  // So is the null identifier the name service answers for a name it does not know, and the
  // one a name it leaves out of its answer stands for.
  const client::Variant unknownName = client::NameItems({L"PLANT1::Nowhere"});
  EXPECT_EQ(handle->AddItems(unknownName.Get()), 0u);
  Sim().SetUnknownNamesLeftOut(true);
  EXPECT_EQ(handle->AddItems(unknownName.Get()), 0u);

  // The handle is still alive here, so no End call is mixed in with the four AddItems calls.
  ASSERT_EQ(target_.calls.size(), 4u);
  EXPECT_EQ(target_.calls[0].identifiers, std::vector<RefParts>{WithElement(IdParts(kPlant2Gateway), 524565)});
  // An item that cannot be resolved is not dropped: the target receives {0, 0, 0, 0, 0, 524565},
  // so the number of identifiers still matches the number of items.
  EXPECT_EQ(target_.calls[1].identifiers, std::vector<RefParts>{WithElement(RefParts{}, 524565)});
  EXPECT_EQ(target_.calls[2].identifiers, std::vector<RefParts>{WithElement(RefParts{}, 524565)});
  EXPECT_EQ(target_.calls[3].identifiers, std::vector<RefParts>{WithElement(RefParts{}, 524565)});
}

TEST_F(SubscriptionControlTest, ItemListsThatNameNothingMakeNoRuntimeCall) {
  const client::Sref single = client::Sref::ByRef(IdParts(kPlant1Plc2));
  CFVARIANT singleItem{};
  singleItem.vt = CF_VT_SREF;
  // Borrowed from single, which must stay alive while the cases are used.
  singleItem.srefVal = single.Get();
  SREF nameless = nullptr;  // neither REF nor name
  CfCreateSREF(&nameless);
  const client::Variant namelessItems = client::Items({nameless});
  // The test gives up its own SREF before the variant is used, so the variant must not depend on
  // this pointer.
  CfDestroySREF(nameless);

  struct Case {
    const char* name;
    CFVARIANT items;
    CFRESULT expected;
    std::size_t calls;
  };
  // The first check asks for all bits of the SREF type, 0x34. 0x2004 has only 0x04 of them and
  // fails at once with CF_R_FAIL; 0x2036 has them all, passes, and is then refused by the resolver
  // because the type is not exactly an SREF or an array of them.
  const Case cases[] = {
      {"empty variant", client::RawVariant(CF_VT_EMPTY), CF_R_FAIL, 0},
      {"not all SREF bits (0x2004)", client::RawVariant(0x2004), CF_R_FAIL, 0},
      {"a number", client::UInt32(7).Get(), CF_R_FAIL, 0},
      // All SREF bits, but a type the resolver refuses: its result comes back.
      {"0x2036", client::RawVariant(0x2036), CF_R_INVALID_ARGUMENTS, 0},
      // Items with neither REF nor name resolve to nothing: the resolver's result, no call.
      {"items naming nothing", namelessItems.Get(), CF_S_OK, 0},
      {"a single SREF", singleItem, CF_S_OK, 1},
  };
  const CCfPtr<IConnectionSourceSubscription> handle = MakeHandle(&target_);
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    target_.calls.clear();
    EXPECT_EQ(handle->AddItems(testCase.items), testCase.expected);
    EXPECT_EQ(target_.calls.size(), testCase.calls);
  }
}

TEST_F(SubscriptionControlTest, ArraysThatAreNotWhatTheyClaimAreRefusedWithTheirCondition) {
  client::Variant valid = client::RefItems({IdParts(kPlant1Plc1)});
  // The variant claims an array of SREFs with 0x2034 while the array itself holds strings, so the
  // element type has to be read from the array and not from the variant.
  const client::Variant strings = client::ArrayOfType(CF_VT_STRING, 0x2034, 2);
  const client::Variant variants = client::ArrayOfType(CF_VT_VARIANT, 0x2034, 2);
  const client::Variant twoDimensions = client::ShapedRefItems({IdParts(kPlant1Plc1)}, {{1, 0}, {1, 0}});
  struct Case {
    const char* name;
    CFVARIANT items;
    const char* condition;
  };
  const Case cases[] = {
      {"no array", client::RawVariant(0x2034), "nullptr != ItemIDArray.parray"},
      {"strings", strings.Get(), "CF_VT_SREF == CfSafeArrayGetVartype(ItemIDArray.parray)"},
      {"variants", variants.Get(), "CF_VT_SREF == CfSafeArrayGetVartype(ItemIDArray.parray)"},
      {"by reference", client::ByReference(valid), "0 == (CF_VT_BYREF & ItemIDArray.vt)"},
      {"two dimensions", twoDimensions.Get(), "1 == CfSafeArrayGetDim(ItemIDArray.parray)"},
  };
  // The precondition messages belong to the CALLCHECKS flag, which has to be on before the calls
  // for their texts to be captured.
  trace_standin::SetSettings(3u | (1u << trace_standin::FlagIndex("CALLCHECKS")));
  trace_standin::Capture capture;
  const CCfPtr<IConnectionSourceSubscription> handle = MakeHandle(&target_);
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    capture.Clear();
    EXPECT_EQ(handle->AddItems(testCase.items), CF_R_INVALID_ARGUMENTS);
    EXPECT_EQ(handle->RemoveItems(testCase.items), CF_R_INVALID_ARGUMENTS);
    const std::string tail = std::string(", Condition: ") + testCase.condition + ". Will return CF_R_INVALID_ARGUMENTS";
    // Each case gives exactly two messages, one per operation, naming only the condition that
    // failed; both operations apply the same conditions.
    EXPECT_EQ(capture.Texts(),
              (std::vector<std::string>{
                  "Precondition unsatisfied. Function: HmiGfx::CConnectionSubscriptionControl::AddItems" + tail,
                  "Precondition unsatisfied. Function: HmiGfx::CConnectionSubscriptionControl::RemoveItems" + tail}));
  }
  EXPECT_TRUE(target_.calls.empty());
  EXPECT_TRUE(Sim().Journal().empty()) << "nothing was resolved";
}

TEST_F(SubscriptionControlTest, WithoutTargetNothingIsSubscribed) {
  const CCfPtr<IConnectionSourceSubscription> handle = MakeHandle(nullptr);
  const client::Variant items = client::RefItems({IdParts(kPlant1Plc1)});
  EXPECT_EQ(handle->AddItems(items.Get()), CF_R_FAIL);
  EXPECT_EQ(handle->RemoveItems(items.Get()), CF_R_FAIL);
  // Unsubscribe reports a missing target with a code of its own, unlike the two item calls above.
  EXPECT_EQ(handle->Unsubscribe(), 0x80000008u);
}

// Unsubscribe ends the subscription whatever the runtime answers: from then on the handle
// refuses every operation and calls nothing. Only its last release asks the runtime once more
// to end what it refused, so that a handle dropped without Unsubscribe, or after a refused
// end, does not leave the subscription running for ever.
TEST_F(SubscriptionControlTest, AnEndedHandleRefusesEverythingAndItsReleaseRetriesARefusedEnd) {
  struct Case {
    const char* name;
    bool unsubscribeFirst;
    std::uint32_t answer;  // the target's answer to End
    CFRESULT expected;     // Unsubscribe's result
    std::size_t ends;      // End calls in all
  };
  const Case cases[] = {
      {"dropped without Unsubscribe", false, 0, CF_S_OK, 1},
      {"ended", true, 0, CF_S_OK, 1},
      {"ended with a success code", true, 1, CF_S_OK, 1},
      {"refused", true, 0x80118001u, CF_R_FAIL, 2},
      {"refused with code 9", true, 9, CF_R_FAIL, 2},
      {"refused with invalid arguments", true, 0x80000004u, CF_R_FAIL, 2},
  };
  const client::Variant items = client::RefItems({IdParts(kPlant1Plc1)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSubscription target;
    target.answer = c.answer;
    IConnectionSourceSubscription* handle = new CConnectionSubscriptionControl(&target);
    EXPECT_EQ(handle->AddRef(), 1u);
    EXPECT_EQ(handle->AddRef(), 2u);
    if (c.unsubscribeFirst) {
      EXPECT_EQ(handle->Unsubscribe(), c.expected);
      ASSERT_EQ(target.calls.size(), 1u);
      EXPECT_EQ(handle->Unsubscribe(), CConnectionSubscriptionControl::kNoSubscription);
      EXPECT_EQ(handle->AddItems(items.Get()), CF_R_FAIL);
      EXPECT_EQ(handle->RemoveItems(items.Get()), CF_R_FAIL);
      EXPECT_EQ(target.calls.size(), 1u) << "an ended handle called the runtime";
    }
    EXPECT_EQ(handle->Release(), 1u);
    EXPECT_EQ(target.calls.size(), c.unsubscribeFirst ? 1u : 0u) << "only the last release ends it";
    EXPECT_EQ(handle->Release(), 0u);
    EXPECT_EQ(target.references, 0u);
    ASSERT_EQ(target.calls.size(), c.ends);
    for (const FakeSubscription::Call& call : target.calls) EXPECT_EQ(call.call, TargetCall::kEnd);
  }
}

TEST_F(SubscriptionControlTest, AnswersItsTwoInterfacesOnly) {
  const CCfPtr<IConnectionSourceSubscription> handle = MakeHandle(nullptr);
  void* out = nullptr;
  ASSERT_EQ(handle->QueryInterface(IID_ICfUnknown, &out), 0u);
  EXPECT_EQ(out, handle.get());
  ASSERT_EQ(handle->QueryInterface(IID_IConnectionSourceSubscription, &out), 0u);
  EXPECT_EQ(out, handle.get());
  // The smart pointer holds one reference and the two lookups added two, so the count falls from 3
  // to 2 and then to 1, which the smart pointer still owns.
  EXPECT_EQ(handle->Release(), 2u) << "each successful lookup took a reference";
  EXPECT_EQ(handle->Release(), 1u);

  // Starts as a non-null value, so that the null found after the refused lookup shows that the
  // call itself cleared it.
  out = &out;
  EXPECT_EQ(handle->QueryInterface(IID_IConnectionSource, &out), CF_R_NO_INTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(handle->QueryInterface(IID_ICfUnknown, nullptr), CF_R_INVALID_POINTER);
}

}  // namespace
}  // namespace HmiGfx::Testing
