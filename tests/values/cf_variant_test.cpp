/*
 * Checks the variant wrapper as an owner of framework values: what type each constructor gives,
 * how content is copied, moved, converted and handed over, and when old content is freed. Strings,
 * REFs and SREFs are copied in, whereas arrays are attached and leave their former wrapper empty.
 * Receive and Detach bypass that ownership by exposing the raw variant, so the tests using them
 * must settle who clears the content. The fixture's live counts reveal a value freed too seldom.
 */
#include <gtest/gtest.h>

#include "host/cf_core.h"
#include "tests/values/live_values_test.h"
#include "values/cf_ref.h"
#include "values/cf_safe_array.h"
#include "values/cf_sref.h"
#include "values/cf_string.h"
#include "values/cf_variant.h"

namespace HmiGfx {
namespace {

using VariantTest = Testing::LiveValuesTest;

TEST_F(VariantTest, NumbersKeepTheirType) {
  EXPECT_EQ(CCfVariant().Type(), CF_VT_EMPTY);
  // This value does not fit a signed 32-bit integer, so a detour through the signed type would
  // show in the type check.
  const CCfVariant unsignedValue(0xFFFFFFFEu);
  EXPECT_EQ(unsignedValue.Type(), CF_VT_UINT32);
  EXPECT_EQ(unsignedValue.Get().ulVal, 0xFFFFFFFEu);
  const CCfVariant int32Value = CCfVariant::Int32(7);
  EXPECT_EQ(int32Value.Type(), CF_VT_INT32);
  EXPECT_EQ(int32Value.Get().ulVal, 7u);
}

TEST_F(VariantTest, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
  const CCfVariant text = CCfVariant::String(CCfString(L"Level"));
  ASSERT_EQ(text.Type(), CF_VT_STRING);
  CCfVariant copy(text);
  CCfVariant assigned;
  assigned = text;
  CCfVariant fromRaw(text.Get());
  for (const CCfVariant* other : {&copy, &assigned, &fromRaw}) {
    ASSERT_EQ(other->Type(), CF_VT_STRING);
    EXPECT_NE(other->Get().bstrVal, text.Get().bstrVal);
    EXPECT_STREQ(other->Get().bstrVal, L"Level");
  }
  // One string each for text, copy, assigned and fromRaw.
  EXPECT_EQ(NewStrings(), 4u);

  const CCfVariant& itself = assigned;  // self-assignment through an alias
  assigned = itself;
  EXPECT_STREQ(assigned.Get().bstrVal, L"Level");
  CCfVariant moved(std::move(copy));
  EXPECT_EQ(copy.Type(), CF_VT_EMPTY);
  // The payload must be zeroed along with the type, so that no stale pointer to the moved string
  // remains.
  EXPECT_EQ(copy.Get().raw, 0u);
  assigned = std::move(moved);  // the old content of assigned must go
  EXPECT_EQ(moved.Type(), CF_VT_EMPTY);
  // The string of copy travelled through moved into assigned, whose former string was freed. That
  // leaves text, fromRaw and assigned.
  EXPECT_EQ(NewStrings(), 3u);
}

TEST_F(VariantTest, EmptyStringBecomesARealEmptyString) {
  const CCfVariant value = CCfVariant::String(CCfString());
  ASSERT_EQ(value.Type(), CF_VT_STRING);
  ASSERT_NE(value.Get().bstrVal, nullptr);
  EXPECT_EQ(CfStringLen(value.Get().bstrVal), 0u);
}

TEST_F(VariantTest, HoldsCopiesOfReferences) {
  CCfREF ref;
  ref.SetParts(1, 2, 3, 4, 5, 6);
  const CCfSREF sref(ref.Get());
  const CCfVariant refValue(ref);
  const CCfVariant srefValue(sref);
  ASSERT_EQ(refValue.Type(), CF_VT_REF);
  EXPECT_NE(refValue.Get().refVal, ref.Get());
  EXPECT_EQ(refValue.Get().refVal->part[5], 6u);
  ASSERT_EQ(srefValue.Type(), CF_VT_SREF);
  EXPECT_NE(srefValue.Get().srefVal, sref.Get());
  EXPECT_EQ(srefValue.Get().srefVal->ref->part[5], 6u);

  // A wrapper without a REF or SREF gives an empty variant, not a typed one around a null pointer.
  EXPECT_EQ(CCfVariant(CCfREF()).Type(), CF_VT_EMPTY);
  EXPECT_EQ(CCfVariant(CCfSREF()).Type(), CF_VT_EMPTY);
}

TEST_F(VariantTest, ToUInt32) {
  std::uint32_t target = 77;
  CFVARIANT byReference{};
  byReference.vt = CF_VT_UINT32 | CF_VT_BYREF;
  byReference.pulVal = &target;
  CFVARIANT int32Value{};
  int32Value.vt = CF_VT_INT32;
  int32Value.ulVal = 12;
  const CCfVariant text = CCfVariant::String(CCfString(L"345"));
  const CCfVariant word = CCfVariant::String(CCfString(L"not a number"));
  const CCfVariant plain(9u);
  const CCfVariant empty;
  CCfSafeArray numbers(CF_VT_UINT32, 1, 2, 0);
  CCfVariant array;
  // Attaching empties numbers, so from here the variant alone frees the array.
  ASSERT_EQ(array.AttachArray(numbers), CF_S_OK);

  struct Row {
    const char* name;
    const CFVARIANT& value;
    std::uint32_t expected;
  };
  const Row rows[] = {
      {"plain", plain.Get(), 9u},
      {"by reference reads through the pointer", byReference, 77u},
      {"converted from type 4", int32Value, 12u},
      {"converted from text", text.Get(), 345u},
      {"text that is no number", word.Get(), 0u},
      {"array of numbers is no number", array.Get(), 0u},
      {"empty", empty.Get(), 0u},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CCfVariant value;
    *value.Receive() = row.value;  // borrowed content: handed back below, not cleared twice
    EXPECT_EQ(value.ToUInt32(), row.expected);
    // Gives the borrowed content up before value is destroyed. Strings and arrays in the rows
    // still belong to the variants declared above.
    value.Detach();
  }
  // The variant built earlier holds the address of target, not its value, so the change from 77 to
  // 78 must be visible through it.
  target = 78;
  CCfVariant reference;
  *reference.Receive() = byReference;
  EXPECT_TRUE(reference.IsByRef());
  EXPECT_EQ(reference.ToUInt32(), 78u) << "read at the time of the call";
  reference.Detach();
}

TEST_F(VariantTest, AttachArrayHandsTheArrayOver) {
  CCfVariant value = CCfVariant::String(CCfString(L"old"));
  CCfSafeArray array(CF_VT_SREF, 1, 3, 0);
  // Remembered now because AttachArray leaves the wrapper empty, and the check below needs the
  // original handle.
  CFSAFEARRAY* handle = array.Get();
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(value.AttachArray(array), CF_S_OK);
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(value.Type(), CF_VT_SAFEARRAY | CF_VT_SREF);
  EXPECT_EQ(value.Get().parray, handle) << "attached, not copied";
  EXPECT_EQ(NewArrays(), 1u);
  EXPECT_EQ(NewStrings(), 0u) << "the old content was cleared";

  CCfSafeArray none;
  // Attaching an empty wrapper is no error: it clears the variant, which here destroys the array
  // attached before.
  EXPECT_EQ(value.AttachArray(none), CF_S_OK);
  EXPECT_EQ(value.Type(), CF_VT_EMPTY);
  EXPECT_EQ(NewArrays(), 0u);
}

TEST_F(VariantTest, ChangeTypeConvertsSourceOrItself) {
  CCfVariant value(31u);
  // Without a source argument the variant converts its own content in place.
  ASSERT_EQ(value.ChangeType(CF_VT_STRING), CF_S_OK);
  ASSERT_EQ(value.Type(), CF_VT_STRING);
  EXPECT_STREQ(value.Get().bstrVal, L"31");

  const CCfVariant source(5u);
  // With a source the result replaces the old content. The string "31" has to be freed on the way,
  // or the fixture would count it as left alive.
  ASSERT_EQ(value.ChangeType(CF_VT_STRING, &source.Get()), CF_S_OK);
  EXPECT_STREQ(value.Get().bstrVal, L"5");
  EXPECT_EQ(source.Type(), CF_VT_UINT32);

  const CCfVariant word = CCfVariant::String(CCfString(L"xyz"));
  CCfVariant target(1u);
  EXPECT_TRUE(CF_FAILED(target.ChangeType(CF_VT_UINT32, &word.Get())));
}

TEST_F(VariantTest, ReceiveClearsAndDetachHandsOver) {
  CCfVariant value = CCfVariant::String(CCfString(L"first"));
  CFVARIANT* slot = value.Receive();
  EXPECT_EQ(slot, value.Ptr());
  EXPECT_EQ(value.Type(), CF_VT_EMPTY);
  EXPECT_EQ(NewStrings(), 0u);

  // Fills the slot as a framework call with an output parameter would: the string goes in first,
  // and the type is set once it exists.
  ASSERT_EQ(CfCreateString(L"second", &slot->bstrVal), CF_S_OK);
  slot->vt = CF_VT_STRING;
  // Ownership moves to the plain struct, which has no destructor, hence the explicit clear at the
  // end.
  CFVARIANT owned = value.Detach();
  EXPECT_EQ(value.Type(), CF_VT_EMPTY);
  EXPECT_STREQ(owned.bstrVal, L"second");
  EXPECT_EQ(NewStrings(), 1u);
  CfVariantClear(&owned);
}

}  // namespace
}  // namespace HmiGfx
