// The "SystemSource" plug-in: obtained through the foundation library, resolving names to
// REFs and REFs to names over the plant, and counting what it hands out.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "host/cf_core.h"
#include "host/norv_foundation.h"
#include "host/system_source.h"
#include "platform/system_source/system_source_control.h"
#include "tests/support/sim_runtime_fixture.h"

namespace sim_test {
namespace {

using Parts6 = std::array<std::uint32_t, 6>;

// The caller's side of the array handed to the plug-in: a minimal ICfArrayVariant.
class InputArray final : public ICfArrayVariant {
 public:
  // Takes over the variants it is given, including the strings and REFs inside them. The
  // destructor clears each one, so a test may build its items inline and never free them itself.
  explicit InputArray(std::vector<CFVARIANT> values) : values_(std::move(values)) {}
  ~InputArray() {
    for (CFVARIANT& value : values_) CfVariantClear(&value);
  }
  // The count is only kept and reported. Reaching zero deletes nothing, because the object lives
  // on the stack of ResolveNames or ResolveIds and ends with that scope.
  std::uint32_t AddRef() override { return ++count_; }
  std::uint32_t Release() override { return --count_; }
  // Refuses each interface asked for, and nulls the output first so that the caller never sees a
  // stale pointer.
  CFRESULT QueryInterface(const CFUUID&, void** out) override {
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  CFRESULT GetCount(std::uint32_t* count) override {
    *count = static_cast<std::uint32_t>(values_.size());
    return CF_S_OK;
  }
  // Fills the caller's variant through CfVariantCopy, so the caller clears it. An index past the
  // end makes at() throw std::out_of_range instead of returning a failure code.
  CFRESULT GetAt(std::uint32_t index, CFVARIANT* value) override { return CfVariantCopy(value, &values_.at(index)); }
  // Lends a pointer into values_ without copying. It stays good only while this array lives, and
  // the borrower must not clear it.
  CFRESULT GetAtPtr(std::uint32_t index, const CFVARIANT** value) override {
    *value = &values_.at(index);
    return CF_S_OK;
  }

 private:
  std::vector<CFVARIANT> values_;
  std::uint32_t count_ = 0;
};

// Returns a variant that owns a newly created string. Whoever receives it must call
// CfVariantClear; in these tests that is the InputArray it is moved into.
CFVARIANT Text(const wchar_t* text) {
  CFVARIANT value;
  CfVariantInit(&value);
  value.vt = CF_VT_STRING;
  CfCreateString(text, &value.bstrVal);
  return value;
}

// Creates the REF first and then fills all six parts in place. The variant owns the REF, just as
// Text's variant owns its string.
CFVARIANT Ref(const Parts6& parts) {
  CFVARIANT value;
  CfVariantInit(&value);
  value.vt = CF_VT_REF;
  CfCreateREF(&value.refVal);
  for (int i = 0; i < 6; ++i) value.refVal->part[i] = parts[static_cast<std::size_t>(i)];
  return value;
}

CFVARIANT Number(std::uint32_t number) {
  CFVARIANT value;
  CfVariantInit(&value);
  value.vt = CF_VT_UINT32;
  value.ulVal = number;
  return value;
}

// What the plug-in answered for one item: the REF's parts, or the name, or nothing.
struct Answer {
  // AnswersOf sets at most one of the two fields. Both unset stands for an item that the plug-in
  // left empty.
  std::optional<Parts6> ref;
  std::optional<std::wstring> name;
  // Compares both optionals, so an empty answer equals only another empty one. EXPECT_EQ on whole
  // vectors relies on this.
  bool operator==(const Answer&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. A name is shown only
// by its length, since a wide string cannot go straight into a narrow stream.
void PrintTo(const Answer& answer, std::ostream* out) {
  if (answer.ref) *out << "REF " << ::testing::PrintToString(*answer.ref);
  if (answer.name) *out << "name of " << answer.name->size() << " characters";
  if (!answer.ref && !answer.name) *out << "empty";
}

// Copies each result into plain C++ values, so the answers remain usable after the caller has
// released the array.
std::vector<Answer> AnswersOf(ICfArrayVariant* results) {
  std::vector<Answer> answers;
  std::uint32_t count = 0;
  results->GetCount(&count);
  for (std::uint32_t i = 0; i < count; ++i) {
    CFVARIANT value;
    CfVariantInit(&value);
    EXPECT_EQ(results->GetAt(i, &value), CF_S_OK);
    Answer answer;
    if (value.vt == CF_VT_REF) {
      Parts6 parts{};
      for (std::size_t p = 0; p < 6; ++p) parts[p] = value.refVal->part[p];
      answer.ref = parts;
    } else if (value.vt == CF_VT_STRING) {
      answer.name = std::wstring(value.bstrVal);
    } else {
      // Another type fails the test, but an empty answer is still added, so later answers keep the
      // same positions as their inputs.
      EXPECT_EQ(value.vt, CF_VT_EMPTY);
    }
    // Must come after the copying above, because refVal and bstrVal belong to this variant and are
    // freed here.
    CfVariantClear(&value);
    answers.push_back(answer);
  }
  return answers;
}

class SystemSourceTest : public SimRuntimeFixture {
 protected:
  // The base fixture is set up first and, in TearDown, taken down last, so source_ exists only
  // while the base fixture is up.
  void SetUp() override {
    SimRuntimeFixture::SetUp();
    ASSERT_EQ(Create(&source_), CF_S_OK);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so source_ can still be null
    // here.
    if (source_ != nullptr) {
      // The fixture holds the last reference. A count other than 0 means that a test, or an object
      // it used, kept one.
      EXPECT_EQ(source_->Release(), 0u);
    }
    source_ = nullptr;
    SimRuntimeFixture::TearDown();
  }

  // Asks the factory for the plug-in by key and frees the key whether or not that worked. The
  // output is written in both cases: since plugin starts as null, a factory that sets nothing
  // gives the caller null. The cast relies on the key naming an ISystemSource, as no
  // QueryInterface is made.
  static CFRESULT Create(ISystemSource** out) {
    CFSTR key = nullptr;
    CfCreateString(L"SystemSource", &key);
    ICfUnknown* plugin = nullptr;
    const CFRESULT result = CreateMainPluginByKey(key, &plugin);
    CfDestroyString(key);
    *out = static_cast<ISystemSource*>(plugin);
    return result;
  }

  // Runs one call and returns one Answer per result. The variants pass to a local InputArray,
  // which frees them on return, so the plug-in may not hold on to the input after the call.
  std::vector<Answer> ResolveNames(std::uint32_t kind, std::vector<CFVARIANT> names) {
    InputArray input(std::move(names));
    ICfArrayVariant* results = nullptr;
    EXPECT_EQ(source_->ResolveNames(kind, &input, &results), CF_S_OK);
    // An empty vector makes the caller's comparison fail with a readable message instead of
    // crashing on the null pointer.
    if (results == nullptr) return {};
    std::vector<Answer> answers = AnswersOf(results);
    // The answers are already copied, so this may be the final release. A count of 0 shows that
    // nobody else holds the array.
    EXPECT_EQ(results->Release(), 0u);
    return answers;
  }

  // Works like ResolveNames in the other direction, with the kind fixed at 20 even for REFs that
  // name a whole system.
  std::vector<Answer> ResolveIds(std::vector<CFVARIANT> ids) {
    InputArray input(std::move(ids));
    ICfArrayVariant* results = nullptr;
    EXPECT_EQ(source_->ResolveIds(20, &input, &results), CF_S_OK);
    if (results == nullptr) return {};
    std::vector<Answer> answers = AnswersOf(results);
    EXPECT_EQ(results->Release(), 0u);
    return answers;
  }

  // Holds one reference, taken in SetUp and given back in TearDown. Tests borrow it and must not
  // release it.
  ISystemSource* source_ = nullptr;
};

TEST_F(SystemSourceTest, ResolveNamesGivesSystemRefsForKindZeroAndConnectionRefsOtherwise) {
  const Answer none;
  const Answer plant2{Parts6{plant::kPlant2Id, 0, 0, 0, 0, 0}, std::nullopt};
  const Answer plc{IdParts(plant::kPlant1Plc1), std::nullopt};
  // Kind 0 accepts only a known system name with its trailing "::". A connection name, a bare
  // "PLANT2", an unknown system and a number each give an empty answer in their own position,
  // while the call as a whole still succeeds.
  EXPECT_EQ(ResolveNames(0, {Text(L"PLANT2::"), Text(L"PLANT1::PLC1"), Text(L"PLANT2"), Text(L"PLANT9::"), Number(2)}),
            (std::vector<Answer>{plant2, none, none, none, none}));
  // With kind 20 the name must be system, "::" and connection together. A system alone, a
  // connection without its system and an unknown connection stay empty.
  EXPECT_EQ(ResolveNames(20, {Text(L"PLANT1::PLC1"), Text(L"PLANT2::"), Text(L"PLC1"), Text(L"PLANT1::Nowhere")}),
            (std::vector<Answer>{plc, none, none, none}));
  // A different nonzero kind gives the same connection REF, so the kind does not show up in the
  // parts.
  EXPECT_EQ(ResolveNames(34, {Text(L"PLANT1::PLC1")}), (std::vector<Answer>{plc}));
}

TEST_F(SystemSourceTest, ResolveIdsGivesTheNamesBackWhateverTheElementId) {
  Parts6 scannerWithElement = IdParts(plant::kPlant2Scanner);
  // Fills the sixth part, which the name lookup has to ignore: the answer is still
  // "PLANT2::Scanner".
  scannerWithElement[5] = sim::kElementStatus;
  const std::vector<Answer> answers = ResolveIds({Ref({plant::kPlant1Id, 0, 0, 0, 0, 0}), Ref(scannerWithElement),
                                                  Ref({1, 20, 99, 0, 0, 0}), Ref({}), Text(L"PLANT1::PLC1")});
  const Answer none;
  EXPECT_EQ(answers, (std::vector<Answer>{{std::nullopt, L"PLANT1::"}, {std::nullopt, L"PLANT2::Scanner"}, none, none, none}));
}

TEST_F(SystemSourceTest, UnavailablePluginFailsAtTheFactoryAndComesBack) {
  system_source_standin::SetAvailable(false);
  // Starts as a non-null pointer, so the null check below can pass only if Create wrote to it.
  ISystemSource* missing = reinterpret_cast<ISystemSource*>(&missing);
  EXPECT_EQ(Create(&missing), CF_R_NO_INTERFACE);
  EXPECT_EQ(missing, nullptr);

  // Availability is a switch outside this fixture's own state, so it has to be turned on again
  // before more objects can be made.
  system_source_standin::SetAvailable(true);
  ISystemSource* again = nullptr;
  ASSERT_EQ(Create(&again), CF_S_OK);
  // Two objects are alive: the fixture's source_ and this new one. The factory therefore makes a
  // separate object per call.
  EXPECT_EQ(system_source_standin::LiveObjects(), 2);
  void* same = nullptr;
  // Hands back the same pointer but adds a reference, which is why two releases follow, giving 1
  // and then 0.
  EXPECT_EQ(again->QueryInterface(IID_ISystemSource, &same), CF_S_OK);
  EXPECT_EQ(same, again);
  EXPECT_EQ(again->Release(), 1u);
  EXPECT_EQ(again->Release(), 0u);
  EXPECT_EQ(system_source_standin::LiveObjects(), 1);
}

TEST_F(SystemSourceTest, TheOtherOperationsGiveSimpleValues) {
  std::uint32_t count = 0;
  EXPECT_EQ(source_->GetSystemCount(&count), CF_S_OK);
  EXPECT_EQ(count, 2u);
  CFVARIANT system;
  CfVariantInit(&system);
  // Indices count from 0, so with two systems index 1 is the last one and index 2 is refused
  // below.
  ASSERT_EQ(source_->GetSystemAt(1, &system), CF_S_OK);
  std::uint32_t available = 0;
  EXPECT_EQ(source_->IsSystemAvailable(&system, &available), CF_S_OK);
  EXPECT_EQ(available, 1u);
  CFSTR name = nullptr;
  ASSERT_EQ(source_->GetSystemName(&system, &name), CF_S_OK);
  // The system name comes without the "::" that ResolveIds puts after it.
  EXPECT_EQ(std::wstring(name), L"PLANT2");
  CfDestroyString(name);
  // Frees what the variant holds before it is used as an output again.
  CfVariantClear(&system);
  EXPECT_EQ(source_->GetSystemAt(2, &system), CF_R_OUT_OF_BOUNDS);
  std::uint32_t state = 0;
  // Only the success of the call is checked; the state value itself is left open.
  EXPECT_EQ(source_->GetState(&state), CF_S_OK);
  EXPECT_EQ(source_->Refresh(), CF_S_OK);
}

}  // namespace
}  // namespace sim_test
