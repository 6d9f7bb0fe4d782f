/*
 * Exercises the array wrapper on real framework arrays: creation, construction from variants,
 * copying, moving, the empty state and direct access to the storage. Two helpers carry most tests:
 * one fills a UINT32 array through PutElement, the other reads single elements back, so a test
 * compares plain numbers. The fixture compares the framework's live counts before and after each
 * test, which means an array detached from its wrapper has to be destroyed by hand before the test
 * ends.
 */
#include <gtest/gtest.h>

#include "host/cf_core.h"
#include "tests/values/live_values_test.h"
#include "values/cf_safe_array.h"
#include "values/cf_safe_array_access.h"
#include "values/cf_string.h"
#include "values/cf_variant.h"

namespace HmiGfx {
namespace {

using SafeArrayTest = Testing::LiveValuesTest;

// One running index is enough as the index argument because the array has a single dimension with
// lower bound 0: {4, 5, 6} lands at 0, 1 and 2.
CCfSafeArray Numbers(std::initializer_list<std::uint32_t> values) {
  CCfSafeArray array(CF_VT_UINT32, 1, static_cast<std::uint32_t>(values.size()), 0);
  std::int32_t index = 0;
  for (std::uint32_t value : values) {
    EXPECT_EQ(array.PutElement(&index, &value), CF_S_OK);
    ++index;
  }
  return array;
}

std::uint32_t NumberAt(const CCfSafeArray& array, std::int32_t index) {
  std::uint32_t value = 0;
  EXPECT_EQ(array.GetElement(&index, &value), CF_S_OK);
  return value;
}

TEST_F(SafeArrayTest, CreatedWithTheGivenShape) {
  const CCfSafeArray array(CF_VT_STRING, 1, 4, 0);
  ASSERT_FALSE(array.IsEmpty());
  EXPECT_EQ(array.ElementType(), CF_VT_STRING);
  std::uint32_t count = 0;
  EXPECT_EQ(array.GetElementCount(&count), CF_S_OK);
  EXPECT_EQ(count, 4u);
  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* bounds = nullptr;
  ASSERT_EQ(array.GetBounds(&dimensions, &bounds), CF_S_OK);
  ASSERT_EQ(dimensions, 1u);
  EXPECT_EQ(bounds[0].cElements, 4u);
  EXPECT_EQ(bounds[0].lLbound, 0);
}

TEST_F(SafeArrayTest, PlainVariantBecomesOneVariantElement) {
  const CCfVariant text = CCfVariant::String(CCfString(L"Pump"));
  const CCfSafeArray array(text.Get());
  ASSERT_FALSE(array.IsEmpty());
  EXPECT_EQ(array.ElementType(), CF_VT_VARIANT);
  std::uint32_t count = 0;
  ASSERT_EQ(array.GetElementCount(&count), CF_S_OK);
  EXPECT_EQ(count, 1u);

  CCfVariant element;
  const std::int32_t first = 0;
  ASSERT_EQ(array.GetElement(&first, element.Receive()), CF_S_OK);
  ASSERT_EQ(element.Type(), CF_VT_STRING);
  EXPECT_STREQ(element.Get().bstrVal, L"Pump");
  EXPECT_NE(element.Get().bstrVal, text.Get().bstrVal);
  // The array has one element, at index 0, so index 1 is the first that must be refused.
  const std::int32_t second = 1;
  CCfVariant outside;
  EXPECT_TRUE(CF_FAILED(array.GetElement(&second, outside.Receive())));
}

TEST_F(SafeArrayTest, ArrayVariantsAreCopied) {
  CCfSafeArray source = Numbers({4, 5, 6});
  CFSAFEARRAY* handle = source.Get();
  // Both variants are filled by hand and only borrow the handle. They must not be cleared, because
  // source still owns the array and frees it.
  CFVARIANT direct{};
  direct.vt = CF_VT_SAFEARRAY | CF_VT_UINT32;
  direct.parray = handle;
  CFVARIANT byReference{};
  byReference.vt = CF_VT_SAFEARRAY | CF_VT_BYREF | CF_VT_UINT32;
  byReference.pparray = &handle;

  for (const CFVARIANT* value : {&direct, &byReference}) {
    SCOPED_TRACE(value->vt);
    const CCfSafeArray copy(*value);
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_NE(copy.Get(), handle);
    EXPECT_EQ(copy.ElementType(), CF_VT_UINT32);
    EXPECT_EQ(NumberAt(copy, 2), 6u);
  }

  // The pparray member stays null from the initialisation, so the constructor has to notice the
  // missing pointer before reading through it.
  CFVARIANT nullReference{};
  nullReference.vt = CF_VT_SAFEARRAY | CF_VT_BYREF | CF_VT_UINT32;
  EXPECT_TRUE(CCfSafeArray(nullReference).IsEmpty());
  // The copies made in the loop ended with their iterations, which leaves only source alive.
  EXPECT_EQ(NewArrays(), 1u);
}

TEST_F(SafeArrayTest, CopiesAreIndependent) {
  CCfSafeArray original = Numbers({1, 2});
  CCfSafeArray copy(original);
  const std::int32_t index = 0;
  const std::uint32_t changed = 9;
  ASSERT_EQ(copy.PutElement(&index, &changed), CF_S_OK);
  EXPECT_EQ(NumberAt(original, 0), 1u);
  EXPECT_EQ(NumberAt(copy, 0), 9u);

  CCfSafeArray assigned;
  assigned = copy;
  const CCfSafeArray& itself = assigned;  // self-assignment through an alias
  assigned = itself;
  EXPECT_EQ(NumberAt(assigned, 0), 9u);
  CCfSafeArray moved(std::move(copy));
  EXPECT_TRUE(copy.IsEmpty());
  // The three are those of original, assigned and moved; the move passed copy's array on without
  // creating a fourth.
  EXPECT_EQ(NewArrays(), 3u);
  CFSAFEARRAY* detached = moved.Detach();
  EXPECT_TRUE(moved.IsEmpty());
  EXPECT_EQ(CfSafeArrayDestroy(detached), CF_S_OK);
}

TEST_F(SafeArrayTest, EmptyWrapperRefusesEverythingQuietly) {
  CCfSafeArray empty;
  const std::int32_t index = 0;
  std::uint32_t value = 0;
  void* data = nullptr;
  std::uint32_t count = 0;
  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* bounds = nullptr;
  EXPECT_TRUE(CF_FAILED(empty.GetElement(&index, &value)));
  EXPECT_TRUE(CF_FAILED(empty.PutElement(&index, &value)));
  EXPECT_TRUE(CF_FAILED(empty.AccessData(&data)));
  EXPECT_TRUE(CF_FAILED(empty.UnaccessData()));
  EXPECT_TRUE(CF_FAILED(empty.GetElementCount(&count)));
  EXPECT_TRUE(CF_FAILED(empty.GetBounds(&dimensions, &bounds)));
  EXPECT_EQ(empty.ElementType(), 0);
  // Compared with the framework's own answer for null, not with a fixed code, so the test holds
  // whatever that answer is.
  EXPECT_EQ(empty.Destroy(), CfSafeArrayDestroy(nullptr)) << "the framework answers for a null handle";
  EXPECT_TRUE(CCfSafeArray(empty).IsEmpty());
}

TEST_F(SafeArrayTest, ScopedAccessReadsTheStorageAndUnlocksAtTheEnd) {
  CCfSafeArray array = Numbers({10, 20, 30});
  {
    // The inner block ends the access, and with it the lock, before the array is read by element
    // and destroyed.
    CCfSafeArrayAccess<std::uint32_t> access(array);
    ASSERT_NE(access.Data(), nullptr);
    EXPECT_EQ(access.Data()[0], 10u);
    EXPECT_EQ(access.Data()[2], 30u);
    // Written straight into the array's memory without PutElement; reading 21 through GetElement
    // afterwards shows that Data() is not a copy.
    access.Data()[1] = 21;
  }
  EXPECT_EQ(NumberAt(array, 1), 21u);
  EXPECT_EQ(array.Destroy(), CF_S_OK) << "an array still locked could not be destroyed";

  CCfSafeArray empty;
  CCfSafeArrayAccess<std::uint32_t> none(empty);
  EXPECT_EQ(none.Data(), nullptr);
}

}  // namespace
}  // namespace HmiGfx
