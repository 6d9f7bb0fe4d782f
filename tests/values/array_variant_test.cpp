#include <cwchar>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/cf_connection_source.h"
#include "host/cf_core.h"
#include "tests/values/live_values_test.h"
#include "values/array_variant.h"
#include "values/cf_ptr.h"
#include "values/cf_string.h"
#include "values/cf_variant.h"

namespace HmiGfx {
namespace {

class ArrayVariantTest : public Testing::LiveValuesTest {
 protected:
  // An object made from a number and a string; the list is gone before the test reads it.
  static CCfPtr<ICfArrayVariant> MakeTwo() {
    CCfPtr<ICfArrayVariant> array;
    {
      const std::vector<CCfVariant> values = {CCfVariant(5u), CCfVariant::String(CCfString(L"Tank_1"))};
      CreateArrayVariant(values, array.OutPtr());
    }
    return array;
  }
};

// A raw pointer is used so that no holder changes the count. AddRef returning 2 shows that
// creation left exactly one reference, which the last Release gives up.
TEST_F(ArrayVariantTest, CallerHoldsTheOnlyReference) {
  ICfArrayVariant* raw = nullptr;
  CreateArrayVariant({}, &raw);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->AddRef(), 2u);
  EXPECT_EQ(raw->Release(), 1u);
  EXPECT_EQ(raw->Release(), 0u);

  // The list contains a string so that a copy made in spite of the null pointer would show in the
  // count.
  CreateArrayVariant({CCfVariant::String(CCfString(L"x"))}, nullptr);
  EXPECT_EQ(NewStrings(), 0u) << "a null out-pointer builds nothing";
}

TEST_F(ArrayVariantTest, ArgumentErrorsLeaveTheTargetUntouched) {
  CCfPtr<ICfArrayVariant> empty;
  CreateArrayVariant({}, empty.OutPtr());
  const CCfPtr<ICfArrayVariant> two = MakeTwo();
  // Starts at 99, so the zero for the empty array must really have been written.
  std::uint32_t count = 99;
  ASSERT_EQ(empty->GetCount(&count), CF_S_OK);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(two->GetCount(&count), CF_S_OK);
  EXPECT_EQ(count, 2u);

  struct Row {
    const char* name;
    ICfArrayVariant* array;
    std::uint32_t index;
  };
  // An index equal to the count is the first invalid one: 0 for the empty array, 2 for the array
  // of two.
  const Row rows[] = {{"empty, index 0", empty.get(), 0}, {"index equal to the count", two.get(), 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CFVARIANT target{};
    // The type marker and the pointer to target are known values, so a failed call that cleared or
    // replaced either would be noticed.
    target.vt = 0x7777;
    const CFVARIANT* pointer = &target;
    EXPECT_EQ(row.array->GetAt(row.index, &target), CF_R_INVALID_ARGUMENTS);
    EXPECT_EQ(row.array->GetAtPtr(row.index, &pointer), CF_R_INVALID_ARGUMENTS);
    EXPECT_EQ(target.vt, 0x7777);
    EXPECT_EQ(pointer, &target);
  }
  EXPECT_EQ(two->GetCount(nullptr), CF_R_INVALID_ARGUMENTS);
  EXPECT_EQ(two->GetAt(0, nullptr), CF_R_INVALID_ARGUMENTS);
  EXPECT_EQ(two->GetAtPtr(0, nullptr), CF_R_INVALID_ARGUMENTS);
}

// The one-value object keeps its value in itself: it must still count, bound and copy as the
// list-made one does, and give its value back when it goes.
TEST_F(ArrayVariantTest, OneValueTakenOverBehavesAsAListOfOne) {
  CCfVariant value = CCfVariant::String(CCfString(L"Tank_1"));
  const auto array = CCfPtr<ICfArrayVariant>::Adopt(CreateArrayVariantOf(std::move(value)));
  ASSERT_TRUE(array);
  EXPECT_EQ(value.Type(), CF_VT_EMPTY) << "taken over, not copied";
  EXPECT_EQ(NewStrings(), 1u);
  std::uint32_t count = 0;
  ASSERT_EQ(array->GetCount(&count), CF_S_OK);
  EXPECT_EQ(count, 1u);
  CCfVariant copy;
  ASSERT_EQ(array->GetAt(0, copy.Receive()), CF_S_OK);
  ASSERT_EQ(copy.Type(), CF_VT_STRING);
  EXPECT_STREQ(copy.Get().bstrVal, L"Tank_1");
  EXPECT_EQ(NewStrings(), 2u) << "GetAt gives a copy of its own";
  const CFVARIANT* stored = nullptr;
  ASSERT_EQ(array->GetAtPtr(0, &stored), CF_S_OK);
  ASSERT_NE(stored, nullptr);
  EXPECT_STREQ(stored->bstrVal, L"Tank_1");
  EXPECT_EQ(array->GetAt(1, copy.Receive()), CF_R_INVALID_ARGUMENTS);
  EXPECT_EQ(array->GetAtPtr(1, &stored), CF_R_INVALID_ARGUMENTS);
}

TEST_F(ArrayVariantTest, GetAtGivesADeepCopyThatOutlivesTheObject) {
  CCfPtr<ICfArrayVariant> array = MakeTwo();
  // The list and its string are gone by now, so the one string left is the object's.
  EXPECT_EQ(NewStrings(), 1u) << "the object holds its own copies";
  CCfVariant number;
  CCfVariant text;
  ASSERT_EQ(array->GetAt(0, number.Receive()), CF_S_OK);
  ASSERT_EQ(array->GetAt(1, text.Receive()), CF_S_OK);
  const CFVARIANT* stored = nullptr;
  ASSERT_EQ(array->GetAtPtr(1, &stored), CF_S_OK);
  // Different string addresses prove that GetAt copied the text and did not share it.
  EXPECT_NE(text.Get().bstrVal, stored->bstrVal);

  // Destroys the object and the string it holds. The copies must still be readable afterwards,
  // while stored now dangles and must not be used.
  array.Release();
  EXPECT_EQ(number.ToUInt32(), 5u);
  ASSERT_EQ(text.Type(), CF_VT_STRING);
  EXPECT_STREQ(text.Get().bstrVal, L"Tank_1");
  EXPECT_EQ(NewStrings(), 1u) << "only the caller's copy is left";
}

TEST_F(ArrayVariantTest, GetAtPtrPointsIntoTheObjectAlways) {
  const CCfPtr<ICfArrayVariant> array = MakeTwo();
  const CFVARIANT* first = nullptr;
  const CFVARIANT* again = nullptr;
  const CFVARIANT* other = nullptr;
  ASSERT_EQ(array->GetAtPtr(1, &first), CF_S_OK);
  ASSERT_EQ(array->GetAtPtr(1, &again), CF_S_OK);
  ASSERT_EQ(array->GetAtPtr(0, &other), CF_S_OK);
  // Asking twice for one index gives the same address, so no copy is made per call.
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  ASSERT_EQ(first->vt, CF_VT_STRING);
  EXPECT_STREQ(first->bstrVal, L"Tank_1");
  EXPECT_EQ(other->ulVal, 5u);
}

TEST_F(ArrayVariantTest, QueryInterface) {
  const CCfPtr<ICfArrayVariant> array = MakeTwo();
  for (const CFUUID* id : {&IID_ICfUnknown, &IID_ICfArrayVariant}) {
    void* out = nullptr;
    ASSERT_EQ(array->QueryInterface(*id, &out), CF_S_OK);
    EXPECT_EQ(out, static_cast<void*>(array.get()));
    // One reference is held by array, one came from the query and one from this AddRef. The two
    // Releases bring the count back to 1 for the next round.
    EXPECT_EQ(array->AddRef(), 3u) << "the query took one reference";
    array->Release();
    array->Release();
  }
  // Starts non-null, so the failed query must be what sets it to null.
  void* out = array.get();
  EXPECT_EQ(array->QueryInterface(IID_IConnectionSource, &out), CF_R_NO_INTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(array->QueryInterface(IID_ICfArrayVariant, nullptr), CF_R_INVALID_POINTER);
  // Just the holder's reference and this one: neither failed query left a reference behind.
  EXPECT_EQ(array->AddRef(), 2u);
  EXPECT_EQ(array->Release(), 1u);
}

}  // namespace
}  // namespace HmiGfx
