// The name resolver: single items through the plug-in, arrays of names through one request
// to the name service, and what each kind of failure leaves in the caller's lists and maps.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/foundation_control.h"
#include "platform/runtime/runtime_provider.h"
#include "platform/system_source/system_source_control.h"
#include "tests/resolution/vant_helper_fixture.h"
#include "host/cf_core.h"
#include "host/system_source.h"
#include "values/array_variant.h"
#include "values/cf_ptr.h"
#include "values/cf_safe_array.h"
#include "values/cf_variant.h"
#include "values/cf_string.h"

namespace HmiGfx::Testing {
namespace {

using namespace sim_test::plant;
using sim::Operation;

// Compared as a whole text: expected once after a forced time-out, and expected to be absent after
// other failures of the name service.
const char* const kTimeoutText = "HmiGfx::CVantHelper::GetRefsFromSRefArray : timeout reading connections";

// The item carries only a REF, so the name in the map must have been looked up through the
// plug-in.
TEST_F(VantHelperTest, SingleReferenceIsRecordedWithItsName) {
  const Outcome outcome = Resolve(Helper(), kConnectionKind, Single(RefItem(IdParts(kPlant2Scanner))), false);
  EXPECT_EQ(outcome.result, 0u);
  EXPECT_EQ(outcome.refs, std::vector<RefWords>{IdParts(kPlant2Scanner)});
  EXPECT_EQ(outcome.names, (std::map<std::string, RefWords>{{kPlant2Scanner, IdParts(kPlant2Scanner)}}));
  EXPECT_TRUE(outcome.unresolved.empty());
  EXPECT_TRUE(Calls(Operation::LookupIdsByName).empty()) << "single items never go to the name service";
}

TEST_F(VantHelperTest, SingleNames) {
  // An empty found means that the name stays unresolved; recorded is then the key expected in the
  // unresolved map instead of the names map.
  struct Case {
    const char* name;
    std::uint32_t kind;
    bool systemNames;
    std::string recorded;  // the prepared name, as looked up and recorded
    std::optional<RefWords> found;
  };
  // With the flag set, "::" is appended only to a name that has none: PLANT1 is looked up as
  // "PLANT1::", while "X::" stays as it is and is simply not found.
  const std::vector<Case> cases = {
      {kPlant1Plc2, kConnectionKind, false, kPlant1Plc2, IdParts(kPlant1Plc2)},
      {kUnknownConnection, kConnectionKind, false, kUnknownConnection, std::nullopt},
      {kPlant1, kSystemKind, true, "PLANT1::", SystemRef(kPlant1Id)},
      {kPlant1Plc2, kConnectionKind, true, kPlant1Plc2, IdParts(kPlant1Plc2)},  // "::" present: unchanged
      {"X::", kSystemKind, true, "X::", std::nullopt},
      {kPlant1, kSystemKind, false, kPlant1, std::nullopt},  // without the flag nothing is appended
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.name) + (testCase.systemNames ? " (system names)" : ""));
    const Outcome outcome = Resolve(Helper(), testCase.kind, Single(NameItem(testCase.name)), testCase.systemNames);
    EXPECT_EQ(outcome.result, 0u);
    // An unresolved name still takes a place in the list, filled with the null REF, so the caller
    // gets one REF for a single item either way.
    EXPECT_EQ(outcome.refs, std::vector<RefWords>{testCase.found.value_or(kNullWords)});
    if (testCase.found) {
      EXPECT_EQ(outcome.names, (std::map<std::string, RefWords>{{testCase.recorded, *testCase.found}}));
      EXPECT_TRUE(outcome.unresolved.empty());
    } else {
      EXPECT_TRUE(outcome.names.empty());
      EXPECT_EQ(outcome.unresolved, std::vector<std::string>{testCase.recorded});
      EXPECT_EQ(outcome.unresolvedWithReference, 0u) << "an unresolved name maps to the null REF";
    }
  }
  EXPECT_TRUE(Calls(Operation::LookupIdsByName).empty());
}

TEST_F(VantHelperTest, ArrayTakesReferencesFirstAndLooksNamesUpInOneRequest) {
  // The null SREF at index 2 and the one with neither REF nor name at index 3 are passed over
  // without a trace in the outcome. A single item of the latter sort is refused with
  // CF_R_INVALID_ARGUMENTS instead.
  const CCfVariant items = ArrayOf({RefItem(IdParts(kPlant1Plc1)), NameItem(kPlant2Gateway), CCfSREF(), EmptyItem(),
                                    NameItem(kPlant1Drive7), RefItem(IdParts(kPlant2Scanner))});
  const Outcome outcome = Resolve(Helper(), kConnectionKind, items, false);
  EXPECT_EQ(outcome.result, 0u);
  // The batch answers follow the references, ascending by name.
  EXPECT_EQ(outcome.refs, (std::vector<RefWords>{IdParts(kPlant1Plc1), IdParts(kPlant2Scanner), IdParts(kPlant1Drive7),
                                              IdParts(kPlant2Gateway)}));
  EXPECT_EQ(outcome.names, (std::map<std::string, RefWords>{{kPlant1Plc1, IdParts(kPlant1Plc1)},
                                                         {kPlant2Scanner, IdParts(kPlant2Scanner)},
                                                         {kPlant1Drive7, IdParts(kPlant1Drive7)},
                                                         {kPlant2Gateway, IdParts(kPlant2Gateway)}}));
  EXPECT_TRUE(outcome.unresolved.empty());

  const std::vector<sim::JournalEntry> lookups = Calls(Operation::LookupIdsByName);
  // Must hold before lookups[0] is read. It also shows that both names went out in a single
  // request.
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].names, (std::vector<std::string>{kPlant2Gateway, kPlant1Drive7})) << "in element order";
  // The resolver was called with kind 20, so the caller's kind is not what is sent. There is one
  // entry for each name.
  EXPECT_EQ(lookups[0].kinds, (std::vector<std::uint32_t>{34, 34})) << "the name service always gets kind 34";
}

TEST_F(VantHelperTest, TheReferencesOfAnArrayAreNamedTogetherAndAnUnknownOneGetsAnEmptyName) {
  // Placed between two known references, so that names paired with the wrong neighbour would show.
  const RefWords unknown{1, 20, 999, 0, 0, 0};
  const CCfVariant items =
      ArrayOf({RefItem(IdParts(kPlant2Scanner)), RefItem(unknown), RefItem(IdParts(kPlant1Plc1))});
  const Outcome outcome = Resolve(Helper(), kConnectionKind, items, false);
  EXPECT_EQ(outcome.result, 0u);
  // References keep the order of the items, and one without a name keeps its place too.
  EXPECT_EQ(outcome.refs, (std::vector<RefWords>{IdParts(kPlant2Scanner), unknown, IdParts(kPlant1Plc1)}));
  // The unknown REF appears in the names map under an empty name and not among the unresolved
  // ones, which are for items given by name.
  EXPECT_EQ(outcome.names, (std::map<std::string, RefWords>{{kPlant2Scanner, IdParts(kPlant2Scanner)},
                                                         {"", unknown},
                                                         {kPlant1Plc1, IdParts(kPlant1Plc1)}}))
      << "each name belongs to its own reference, whatever the others give";
  EXPECT_TRUE(outcome.unresolved.empty());
}

// Taking the references and names out of the caller's own items resolves exactly as copying
// them does; the items' SREFs are left without them (else they would be destroyed twice).
TEST_F(VantHelperTest, TakingReferencesResolvesAsCopyingAndLeavesTheItemsWithoutThem) {
  // Builds a new, independent set on each call. Taking empties the items it works on, so the
  // copying run needs items of its own to give the expected outcome.
  const auto items = [] {
    return std::vector<CCfVariant>{
        Single(RefItem(IdParts(kPlant2Scanner))),
        ArrayOf({RefItem(IdParts(kPlant1Plc1)), NameItem(kPlant2Gateway), RefItem(IdParts(kPlant2Scanner))}),
        Single(NameItem(kPlant1Plc2))};
  };
  const std::vector<CCfVariant> copied = items();
  const std::vector<CCfVariant> taken = items();
  for (std::size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    // Copying serves as the reference: whatever it gives for the same items, taking has to give
    // too.
    const Outcome expected = Resolve(Helper(), kConnectionKind, copied[i], false);
    const Outcome outcome = Take(Helper(), kConnectionKind, taken[i], false);
    EXPECT_EQ(outcome.result, expected.result);
    EXPECT_EQ(outcome.refs, expected.refs);
    EXPECT_EQ(outcome.names, expected.names);
    EXPECT_EQ(outcome.unresolved, expected.unresolved);
  }
  // The SREF itself is still there and only its REF pointer is null. The entries at 0 and 2 are
  // the single items, one given by REF and one by name.
  EXPECT_EQ(taken[0].Get().srefVal->ref, nullptr);
  EXPECT_EQ(taken[2].Get().srefVal->name, nullptr);
  void* data = nullptr;
  // Reads the elements in place, so that the caller's own SREFs are looked at and not copies of
  // them. The access is ended again after the last check.
  ASSERT_EQ(CfSafeArrayAccessData(taken[1].Get().parray, &data), CF_S_OK);
  const auto* elements = static_cast<const SREF*>(data);
  // The elements were given as REF, name and REF, so the field checked differs: whichever one the
  // item carried must have been taken.
  EXPECT_EQ(elements[0]->ref, nullptr);
  EXPECT_EQ(elements[1]->name, nullptr);
  EXPECT_EQ(elements[2]->ref, nullptr);
  CfSafeArrayUnaccessData(taken[1].Get().parray);
}

// A plug-in that keeps every request array it is given, which it should not, and names every
// reference "KEPT::NAME".
class CKeepingSource final : public ISystemSource {
 public:
  // Counts only and starts at 1 for the test's own hold. Nothing is deleted at 0, because the
  // object lives on the test's stack.
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }
  CFRESULT QueryInterface(const CFUUID&, void** out) override {
    if (out != nullptr) *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  CFRESULT GetSystemCount(std::uint32_t*) override { return CF_R_FAIL; }
  CFRESULT GetSystemAt(std::uint32_t, CFVARIANT*) override { return CF_R_FAIL; }
  CFRESULT GetLocalSystem(CFVARIANT*) override { return CF_R_FAIL; }
  CFRESULT IsSystemAvailable(const CFVARIANT*, std::uint32_t*) override { return CF_R_FAIL; }
  CFRESULT GetSystemName(const CFVARIANT*, CFSTR*) override { return CF_R_FAIL; }
  CFRESULT GetSystemType(const CFVARIANT*, std::uint32_t*) override { return CF_R_FAIL; }
  CFRESULT Advise(ICfUnknown*, std::uint32_t*) override { return CF_R_FAIL; }
  CFRESULT Unadvise(std::uint32_t) override { return CF_R_FAIL; }
  CFRESULT Refresh() override { return CF_R_FAIL; }
  CFRESULT GetState(std::uint32_t*) override { return CF_R_FAIL; }
  // Not needed by the test, whose item is given by REF and so leads to ResolveIds only.
  CFRESULT ResolveNames(std::uint32_t, ICfArrayVariant*, ICfArrayVariant**) override { return CF_R_FAIL; }
  CFRESULT ResolveIds(std::uint32_t, ICfArrayVariant* ids, ICfArrayVariant** names) override {
    // Holding a counted pointer keeps the request array alive after this call has returned, which
    // is the situation under test.
    kept.emplace_back(ids);
    // One name is returned whatever the request holds, which is enough for a single reference.
    CreateArrayVariant({CCfVariant::String(CCfString(L"KEPT::NAME"))}, names);
    return CF_S_OK;
  }

  // Public, so that the test can look into the kept requests and let them go.
  std::vector<CCfPtr<ICfArrayVariant>> kept;

 private:
  std::uint32_t references_ = 1;
};

// A single reference is lent to the plug-in's request and comes back when the plug-in lets
// the request go; a request the plug-in keeps must keep a reference of its own.
TEST_F(VantHelperTest, ARequestThePluginKeepsHoldsItsOwnReference) {
  CKeepingSource source;
  // Takes the place of the usual plug-in under this name. The factory refers to the local source,
  // so it must be replaced before the source goes out of scope.
  norv_standin::RegisterPlugin(L"SystemSource", [&source](ICfUnknown** out) {
    // This reference belongs to whoever receives the pointer.
    source.AddRef();
    *out = &source;
    return CF_S_OK;
  });
  {
    // A resolver of its own, not the fixture's, so that both it and the client's item are gone
    // before the kept request is examined.
    CVantHelper helper;
    const Outcome outcome = Resolve(helper, kConnectionKind, Single(RefItem(IdParts(kPlant2Scanner))), false);
    EXPECT_EQ(outcome.refs, std::vector<RefWords>{IdParts(kPlant2Scanner)});
    EXPECT_EQ(outcome.names, (std::map<std::string, RefWords>{{"KEPT::NAME", IdParts(kPlant2Scanner)}}));
  }
  ASSERT_EQ(source.kept.size(), 1u);
  const CFVARIANT* value = nullptr;
  // By now the client's item no longer exists, so a REF that was merely lent to the request could
  // not be read here.
  ASSERT_EQ(source.kept[0]->GetAtPtr(0, &value), CF_S_OK);
  ASSERT_EQ(value->vt, CF_VT_REF) << "the kept request still holds a reference";
  EXPECT_EQ(PartsOf(CCfREF(value->refVal)), IdParts(kPlant2Scanner));
  source.kept.clear();
  // Ends the registration above, whose factory would otherwise point at a destroyed source.
  system_source_standin::Install();
}

TEST_F(VantHelperTest, BatchNamesTakeTheSystemNameFlagAndUnknownNamesAreUnresolvedEitherWay) {
  // The two ways a name service may treat a name it does not know give the same outcome.
  struct Case {
    const char* name;
    bool leftOut;
    std::vector<RefWords> refs;  // ascending by name
    std::vector<std::string> unresolved;
  };
  // The order differs because of where the null REF is added. An answered null identifier takes
  // its place by name, ahead of PLANT1::PLC2; a name left out of the answer is added after all the
  // answered ones.
  const std::vector<Case> cases = {
      // Left out of the answer: recorded as unresolved, after the answered names.
      {"left out", true, {IdParts(kPlant1Plc2), SystemRef(kPlant2Id), kNullWords}, {kUnknownConnection}},
      // Answered with the null identifier: it lands in the unresolved-names map.
      {"null identifier", false, {kNullWords, IdParts(kPlant1Plc2), SystemRef(kPlant2Id)}, {kUnknownConnection}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // Each round counts its own requests, so the entries of the round before must go.
    Sim().ClearJournal();
    Sim().SetUnknownNamesLeftOut(testCase.leftOut);
    // The system name flag works on each name in the batch: PLANT2 has no "::" and is sent as
    // "PLANT2::", while the other two go out unchanged.
    const CCfVariant items = ArrayOf({NameItem(kPlant1Plc2), NameItem(kPlant2), NameItem(kUnknownConnection)});
    const Outcome outcome = Resolve(Helper(), kSystemKind, items, true);
    EXPECT_EQ(outcome.result, 0u);

    const std::vector<sim::JournalEntry> lookups = Calls(Operation::LookupIdsByName);
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].names, (std::vector<std::string>{kPlant1Plc2, "PLANT2::", kUnknownConnection}));
    EXPECT_EQ(outcome.refs, testCase.refs);
    EXPECT_EQ(outcome.names, (std::map<std::string, RefWords>{{kPlant1Plc2, IdParts(kPlant1Plc2)},
                                                           {"PLANT2::", SystemRef(kPlant2Id)}}));
    EXPECT_EQ(outcome.unresolved, testCase.unresolved);
    EXPECT_EQ(outcome.unresolvedWithReference, 0u) << "an unresolved name maps to the null REF";
  }
}

TEST_F(VantHelperTest, RefusedItemsAppendNothingAndTraceNothing) {
  CCfSafeArray strings(CF_VT_STRING, 1, 1, 0);
  CCfVariant stringArray;
  stringArray.AttachArray(strings);
  CFVARIANT sharedRef{};
  CCfSREF reference = RefItem(IdParts(kPlant1Plc1));
  // The SREF behind the pointer names a known connection, so it is the by-reference form that is
  // refused, not the content.
  sharedRef.vt = CF_VT_SREF | CF_VT_BYREF;
  sharedRef.byref = &reference;
  // The type promises an SREF but the pointer in it is null, which the resolver has to check
  // before reading through it.
  CFVARIANT noSref{};
  noSref.vt = CF_VT_SREF;

  struct Case {
    const char* name;
    const CFVARIANT* items;
  };
  // Kept in named variables because the table below stores only pointers into them; they have to
  // outlive the loop.
  const CCfVariant number(7u);
  const CCfVariant empty;
  // Names a known connection, yet a bare string is not an accepted item: the name has to be inside
  // an SREF.
  const CCfVariant text = CCfVariant::String(CCfString(L"PLANT1::PLC1"));
  const CCfVariant neither = Single(EmptyItem());
  const std::vector<Case> cases = {
      {"type 8", &number.Get()},         {"empty", &empty.Get()},
      {"string", &text.Get()},           {"array of strings", &stringArray.Get()},
      {"SREF by reference", &sharedRef}, {"SREF with neither REF nor name", &neither.Get()},
      {"type 52 without SREF", &noSref}, {"no variant", nullptr},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // Goes through ResolveRaw because one case passes a null pointer, which Resolve cannot express
    // with its reference parameter.
    const Outcome outcome = ResolveRaw(Helper(), kConnectionKind, testCase.items, false);
    EXPECT_EQ(outcome.result, CF_R_INVALID_ARGUMENTS);
    EXPECT_TRUE(outcome.refs.empty());
    EXPECT_TRUE(outcome.names.empty());
    EXPECT_TRUE(outcome.unresolved.empty());
  }
  // The fixture has precondition reports switched on, so silence here means that a refused item is
  // not reported as a failed precondition.
  EXPECT_TRUE(Texts().empty());
}

TEST_F(VantHelperTest, PluginMissingThenPresent) {
  system_source_standin::SetAvailable(false);
  // A lookup without the plug-in gives the null REF as its answer; the reason is found only in the
  // traces.
  EXPECT_TRUE(Helper().GetIdFromName(kConnectionKind, CCfString(L"PLANT1::PLC1")).IsNull());
  // Two texts in this order: first the failed attempt to get the plug-in, then the precondition of
  // the lookup that needed it.
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Could not receive ISystemSource Interface",
                         "Precondition unsatisfied. Function: HmiGfx::CVantHelper::GetIdFromName, Condition: "
                         "ValidateSystemSource(). Will return CCfREF()"}));
  EXPECT_EQ(TextsAtLevel(2), std::vector<std::string>{"Could not receive ISystemSource Interface"});

  // Each step clears the traces first, so the texts compared afterwards come from the following
  // call alone.
  ClearTraces();
  EXPECT_TRUE(Helper().GetNameFromId(kConnectionKind, CCfREF(RefItem(IdParts(kPlant1Plc1)).Get()->ref)).IsEmpty());
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Could not receive ISystemSource Interface",
                         "Precondition unsatisfied. Function: HmiGfx::CVantHelper::GetNameFromId, Condition: "
                         "ValidateSystemSource(). Will return CCfString()"}))
      << "a failed attempt is not remembered";

  ClearTraces();
  system_source_standin::SetAvailable(true);
  // The same resolver recovers by itself once the plug-in can be had, since each call tries again
  // until one attempt succeeds.
  EXPECT_EQ(PartsOf(Helper().GetIdFromName(kConnectionKind, CCfString(L"PLANT1::PLC1"))), IdParts(kPlant1Plc1));
  // The space at the end belongs to the text, and the comparison fails without it.
  EXPECT_EQ(TextsAtLevel(5), std::vector<std::string>{"Successfully received ISystemSource Interface "});
  EXPECT_EQ(Texts().size(), 1u);

  ClearTraces();
  EXPECT_EQ(Helper().GetNameFromId(kConnectionKind, CCfREF(RefItem(IdParts(kPlant1Plc1)).Get()->ref)).ToUtf8(),
            kPlant1Plc1);
  EXPECT_TRUE(Texts().empty()) << "the plug-in is held once obtained";
}

TEST_F(VantHelperTest, PluginMissingLeavesSingleItemsUnresolved) {
  system_source_standin::SetAvailable(false);
  // A missing plug-in does not fail the call: the result stays 0, and the name is reported with
  // the null REF and an entry in the unresolved map.
  const Outcome byName = Resolve(Helper(), kConnectionKind, Single(NameItem(kPlant1Plc1)), false);
  EXPECT_EQ(byName.result, 0u);
  EXPECT_EQ(byName.refs, std::vector<RefWords>{kNullWords});
  EXPECT_EQ(byName.unresolved, std::vector<std::string>{kPlant1Plc1});

  // An item given by REF needs no lookup to be usable, so its REF is returned unchanged and only
  // its name is missing.
  const Outcome byRef = Resolve(Helper(), kConnectionKind, Single(RefItem(IdParts(kPlant1Plc1))), false);
  EXPECT_EQ(byRef.result, 0u);
  EXPECT_EQ(byRef.refs, std::vector<RefWords>{IdParts(kPlant1Plc1)});
  // A resolved reference is recorded even when no name was found for it.
  EXPECT_EQ(byRef.names, (std::map<std::string, RefWords>{{"", IdParts(kPlant1Plc1)}}));
  EXPECT_TRUE(byRef.unresolved.empty());
}

TEST_F(VantHelperTest, NameServiceFailuresLeaveThePendingNamesUnresolved) {
  struct Case {
    const char* name;
    Operation operation;
    sim::Fault fault;
  };
  // The cases run from no name service at all, through a refused request, to an accepted one whose
  // answer carries a failure or no lists. All of them must look the same to the caller.
  const std::vector<Case> cases = {
      {"name service missing", Operation::GetNameInterface, sim_test::InterfaceMissing()},
      {"name service null", Operation::GetNameInterface, sim_test::InterfaceNull()},
      {"request refused", Operation::LookupIdsByName, sim_test::Refuse()},
      {"failure answer", Operation::LookupIdsByName, sim_test::FailResult()},
      {"null lists", Operation::LookupIdsByName, sim_test::NullList()},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Inject(testCase.operation, testCase.fault);
    const Outcome outcome =
        Resolve(Helper(), kConnectionKind, ArrayOf({NameItem(kPlant1Plc2), RefItem(IdParts(kPlant1Plc1))}), false);
    EXPECT_EQ(outcome.result, 0u) << "the batch lookup does not change the result";
    // The name is the first element, but its null REF comes last, because references are taken
    // before the names are dealt with. The failure does not touch the reference already taken.
    EXPECT_EQ(outcome.refs, (std::vector<RefWords>{IdParts(kPlant1Plc1), kNullWords}));
    EXPECT_EQ(outcome.names, (std::map<std::string, RefWords>{{kPlant1Plc1, IdParts(kPlant1Plc1)}}));
    EXPECT_EQ(outcome.unresolved, std::vector<std::string>{kPlant1Plc2});
    // The simulated runtime may still be working on the request, so it has to finish before the
    // fault is cleared and the next case begins.
    ASSERT_TRUE(Sim().WaitIdle());
    Sim().ClearFaults();
  }
  // Each of these failures has to be noticed as such; none may be found only by waiting until the
  // time limit.
  for (const std::string& text : Texts()) EXPECT_NE(text, kTimeoutText);
}

TEST_F(VantHelperTest, NameServiceTimeOutIsTracedAndLeavesTheNamesUnresolved) {
  // Only one wait is made to time out, so the simulated service may still answer later. The reply
  // sink has to cope with that, and the fixture's teardown checks that its event is destroyed in
  // the end.
  norv_standin::TimeOutNextWaits(1);
  const Outcome outcome = Resolve(Helper(), kConnectionKind, ArrayOf({NameItem(kPlant1Plc2)}), false);
  EXPECT_EQ(outcome.result, 0u);
  EXPECT_EQ(outcome.refs, std::vector<RefWords>{kNullWords});
  EXPECT_TRUE(outcome.names.empty());
  EXPECT_EQ(outcome.unresolved, std::vector<std::string>{kPlant1Plc2});
  // Level 3 must hold this text and nothing else, so the time-out is written exactly once.
  EXPECT_EQ(TextsAtLevel(3), std::vector<std::string>{kTimeoutText});
  // A request that timed out is not sent again.
  EXPECT_EQ(Calls(Operation::LookupIdsByName).size(), 1u);
}

// A name service that answers every name it is asked for, and one it was not asked for,
// within the call.
class CGenerousNameService final : public Hmi::IName {
 public:
  // Counts from 0, unlike the plug-in above: the first reference is the one the interface provider
  // takes for the caller, so the count must be back at 0 after the lookup.
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }
  std::uint32_t QueryInterface(const UuidVar& /*interfaceId*/, void** out) override {
    *out = nullptr;
    return 0x80000009u;
  }
  // This method and the two reads further down refuse the request; the test needs only the lookup
  // by name.
  std::uint32_t LookupNamesById(const DynVar&, Hmi::INameReadReply*) override { return 0x80000000u; }
  std::uint32_t LookupIdsByName(const DynVar& names, const DynVar& /*kinds*/, Hmi::INameReadReply* reply) override {
    // Starts as a copy of the request, so each name asked for is answered at its own position and
    // the extra one follows at the end.
    DynVar answeredNames = names;
    DynVar identifiers;
    // Each name asked for gets the same identifier, which is that of PLANT1::PLC1, the only name
    // the test sends. Identifiers belong to names by position, so both lists must grow in step.
    for (std::uint32_t i = 0; i < names.size(); ++i) identifiers.append(PerixIdentifierVar({1, 20, 1, 0, 0, 0}));
    answeredNames.append(TextVar("PLANT2::Scanner"));
    identifiers.append(PerixIdentifierVar({2, 20, 2, 0, 0, 0}));
    // The answer arrives before the request has returned, so the reply must be ready for it
    // beforehand. The lists are locals of this method, so the reply has to copy what it wants to
    // keep.
    reply->OnNameIds(0, 0, &answeredNames, &identifiers, nullptr, 0);
    return 0;
  }
  std::uint32_t ReadAttributes(const DynVar&, const DynVar&, Hmi::INameReadReply*) override { return 0x80000000u; }
  std::uint32_t ReadObjects(const DynVar&, const DynVar&, const DynVar&, const DynVar&, const TextVar&, std::uint32_t,
                            std::uint32_t, std::int16_t, const DynVar&, Hmi::INameReadReply*) override {
    return 0x80000000u;
  }
  std::uint32_t References() const { return references_; }

 private:
  std::uint32_t references_ = 0;
};

// A name given twice is answered once; an unknown name given twice stays unresolved for
// each time it was given, after the answered ones.
TEST_F(VantHelperTest, ANameGivenTwiceIsAnsweredOnceAndAnUnknownOneIsUnresolvedEachTime) {
  // Needed for the expected order: a name left out of the answer is added after the answered ones.
  Sim().SetUnknownNamesLeftOut(true);
  const CCfVariant items = ArrayOf({NameItem(kPlant1Plc2), NameItem(kUnknownConnection), NameItem(kPlant1Plc2),
                                    NameItem(kUnknownConnection)});
  const Outcome outcome = Resolve(Helper(), kConnectionKind, items, false);
  EXPECT_EQ(outcome.result, 0u);
  // Four names give three REFs. The known name given twice is merged into one answer, while the
  // unknown one adds a null REF for each of its two places.
  EXPECT_EQ(outcome.refs, (std::vector<RefWords>{IdParts(kPlant1Plc2), kNullWords, kNullWords}));
  EXPECT_EQ(outcome.names, (std::map<std::string, RefWords>{{kPlant1Plc2, IdParts(kPlant1Plc2)}}));
  // The unresolved map is keyed by name, so the repeated name shows here once; only the REF list
  // tells that it was given twice.
  EXPECT_EQ(outcome.unresolved, std::vector<std::string>{kUnknownConnection});
}

TEST_F(VantHelperTest, ANameTheServiceWasNotAskedForIsNotTaken) {
  CGenerousNameService service;
  // Replaces the simulated runtime as the source of interfaces, and holds a reference to the local
  // service while it is in place.
  hmi_standin::SetInterfaceProvider([&service](const UuidVar& interfaceId, Hmi::IHmiUnknown** out) {
    *out = nullptr;
    // Only the name service is offered; a request for another interface fails with this code and a
    // null pointer.
    if (!(interfaceId == Hmi::IID_IName)) return 0x80118001u;
    // This reference goes to the caller, and the final count of 0 shows that the resolver gave it
    // back.
    service.AddRef();
    *out = &service;
    return 0u;
  });
  const Outcome outcome = Resolve(Helper(), kConnectionKind, ArrayOf({NameItem(kPlant1Plc1)}), false);
  // Puts the simulated runtime back as soon as the call is done, before the local service ends and
  // before any check.
  Sim().Install();
  // PLANT2::Scanner was part of the answer but not of the request, so its identifier must appear
  // neither here nor in the names map.
  EXPECT_EQ(outcome.refs, std::vector<RefWords>{IdParts(kPlant1Plc1)}) << "only what the client named";
  EXPECT_EQ(outcome.names, (std::map<std::string, RefWords>{{kPlant1Plc1, IdParts(kPlant1Plc1)}}));
  EXPECT_TRUE(outcome.unresolved.empty());
  EXPECT_EQ(service.References(), 0u);
}

TEST_F(VantHelperTest, NameServiceAnsweringInParts) {
  // The same three names are answered in several calls. The last case also sends the parts from
  // different threads, so they may reach the reply in a way that a single thread would not show.
  const std::vector<std::pair<const char*, sim::Fault>> cases = {
      {"two parts", sim_test::Parts(2)},
      {"three parts", sim_test::Parts(3)},
      {"parts from different threads", sim_test::PartsFromThreads(3)},
  };
  for (const auto& [name, fault] : cases) {
    SCOPED_TRACE(name);
    Inject(Operation::LookupIdsByName, fault);
    const Outcome outcome = Resolve(Helper(), kConnectionKind,
                                    ArrayOf({NameItem(kPlant2Scanner), NameItem(kPlant1Plc1), NameItem(kPlant2Plc1)}),
                                    false);
    EXPECT_EQ(outcome.result, 0u);
    // Asked as Scanner, PLC1 of PLANT1, PLC1 of PLANT2, but expected ascending by name: the parts
    // are merged before the REFs are listed, so the split does not show in the order.
    EXPECT_EQ(outcome.refs, (std::vector<RefWords>{IdParts(kPlant1Plc1), IdParts(kPlant2Plc1), IdParts(kPlant2Scanner)}));
    EXPECT_EQ(outcome.names.size(), 3u);
    ASSERT_TRUE(Sim().WaitIdle());
    Sim().ClearFaults();
  }
}

// The first use from several threads at once obtains the plug-in once; the lookups that
// follow run on all of them without the lock.
TEST_F(VantHelperTest, ConcurrentFirstUseObtainsThePluginOnce) {
  constexpr int kThreads = 8;
  // Holds each thread until all eight have arrived, so that their first lookups start as close
  // together as possible and really compete for the plug-in.
  std::latch start(kThreads);
  // Sized before the threads start, and each thread writes only the element of its own index, so
  // no lock is needed. The values are read after the joins.
  std::vector<RefWords> found(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      found[static_cast<std::size_t>(i)] = PartsOf(Helper().GetIdFromName(kConnectionKind, CCfString(L"PLANT2::PLC1")));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const RefWords& parts : found) EXPECT_EQ(parts, IdParts(kPlant2Plc1));
  // This text is written when the plug-in is obtained, so a single one from eight competing
  // threads means that it was obtained once.
  EXPECT_EQ(TextsAtLevel(5), std::vector<std::string>{"Successfully received ISystemSource Interface "});
}

}  // namespace
}  // namespace HmiGfx::Testing
