/*
 * Checks when an SREF wrapper counts as null, how it copies, and how it fills in missing pieces.
 * An SREF holds an optional REF and an optional name, and the tests build raw ones by hand, wrap
 * them and then destroy the raw original, since the wrapper takes its own copy. The fixture's live
 * counts fail a test that forgets either side.
 */
#include <optional>

#include <gtest/gtest.h>

#include "host/cf_core.h"
#include "tests/values/live_values_test.h"
#include "values/cf_ref.h"
#include "values/cf_sref.h"

namespace HmiGfx {
namespace {

using SrefTest = Testing::LiveValuesTest;

// A framework SREF with a REF whose last part is given (when there is one) and a name.
SREF MakeRawSref(std::optional<std::uint32_t> refLastPart, const wchar_t* name) {
  SREF sref = nullptr;
  EXPECT_EQ(CfCreateSREF(&sref), CF_S_OK);
  if (refLastPart) {
    EXPECT_EQ(CfCreateREF(&sref->ref), CF_S_OK);
    // Only the last part is written. The row with 0 expects a null REF, so it relies on
    // CfCreateREF leaving the other parts zero.
    sref->ref->part[5] = *refLastPart;
  }
  if (name != nullptr) {
    EXPECT_EQ(CfCreateString(name, &sref->name), CF_S_OK);
  }
  return sref;
}

TEST_F(SrefTest, IsNull) {
  struct Row {
    const char* name;
    std::optional<std::uint32_t> refLastPart;
    const wchar_t* text;
    bool expected;
  };
  // A REF, when there is one, decides alone. Only without it does the name count, and then a
  // missing name, an empty one and the exact text 0.0.0.0.0.0 all mean null.
  const Row rows[] = {
      {"null REF outweighs a name", 0u, L"Motor", true},
      {"non-null REF outweighs a null-looking name", 7u, L"0.0.0.0.0.0", false},
      {"non-null REF without name", 7u, nullptr, false},
      {"no REF, no name", std::nullopt, nullptr, true},
      {"no REF, empty name", std::nullopt, L"", true},
      {"no REF, the null REF as text", std::nullopt, L"0.0.0.0.0.0", true},
      {"no REF, a real name", std::nullopt, L"Motor", false},
      {"no REF, a name close to the null text", std::nullopt, L"0.0.0.0.0.1", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SREF raw = MakeRawSref(row.refLastPart, row.text);
    EXPECT_EQ(CCfSREF(raw).IsNull(), row.expected);
    CfDestroySREF(raw);
  }
  EXPECT_TRUE(CCfSREF().IsNull());
}

TEST_F(SrefTest, NullSourcesGiveARealSrefWithTheNullRef) {
  // The casts choose the constructor, as a bare nullptr would fit more than one.
  const CCfSREF fromSref(static_cast<SREF>(nullptr));
  const CCfSREF fromRef(static_cast<CFREF>(nullptr));
  for (const CCfSREF* made : {&fromSref, &fromRef}) {
    ASSERT_NE(made->Get(), nullptr);
    ASSERT_NE(made->Get()->ref, nullptr);
    EXPECT_EQ(made->Get()->name, nullptr);
    EXPECT_TRUE(made->IsNull());
  }
  EXPECT_EQ(NewSrefs(), 2u);
  EXPECT_EQ(NewRefs(), 2u);
}

TEST_F(SrefTest, CopiesAreDeep) {
  SREF raw = MakeRawSref(9u, L"Motor");
  const CCfSREF wrapped(raw);
  // Destroyed before the checks, so they pass only if wrapped copied the name and the REF.
  CfDestroySREF(raw);
  ASSERT_NE(wrapped.Get(), nullptr);
  EXPECT_STREQ(wrapped.Get()->name, L"Motor");

  CCfSREF copy(wrapped);
  SREF out = wrapped.CopyOut();
  for (SREF other : {copy.Get(), out}) {
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, wrapped.Get());
    EXPECT_NE(other->ref, wrapped.Get()->ref);
    EXPECT_EQ(other->ref->part[5], 9u);
  }
  CfDestroySREF(out);
  // A default wrapper has no SREF at all, unlike one made from a null source, and copying keeps it
  // that way.
  EXPECT_EQ(CCfSREF().CopyOut(), nullptr);
  EXPECT_EQ(CCfSREF(CCfSREF()).Get(), nullptr);
}

TEST_F(SrefTest, FromRefCopiesTheRef) {
  CCfREF ref;
  ref.SetParts(1, 2, 3, 4, 5, 6);
  const CCfSREF sref(ref.Get());
  ASSERT_NE(sref.Get(), nullptr);
  ASSERT_NE(sref.Get()->ref, nullptr);
  EXPECT_NE(sref.Get()->ref, ref.Get());
  EXPECT_EQ(sref.Get()->ref->part[0], 1u);
  EXPECT_EQ(sref.Get()->ref->part[5], 6u);
  EXPECT_FALSE(sref.IsNull());
}

TEST_F(SrefTest, SetPartsCreatesWhatIsMissing) {
  CCfSREF sref;
  sref.SetParts(0, 0, 0, 0, 0, 3);
  ASSERT_NE(sref.Get(), nullptr);
  ASSERT_NE(sref.Get()->ref, nullptr);
  EXPECT_EQ(sref.Get()->ref->part[5], 3u);
  EXPECT_FALSE(sref.IsNull());

  // Starts with a name and no REF, so the name alone makes it non-null. SetParts has to add the
  // REF without losing the name.
  SREF raw = MakeRawSref(std::nullopt, L"Tank");
  CCfSREF named(raw);
  CfDestroySREF(raw);
  named.SetParts(0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(named.IsNull()) << "the null REF now decides, not the name";
  EXPECT_STREQ(named.Get()->name, L"Tank");
}

}  // namespace
}  // namespace HmiGfx
