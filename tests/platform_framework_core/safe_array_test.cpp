/*
 * Tests the safe array functions: which element types can be made, how elements are copied in and
 * out, how indexes map to storage, and how locking blocks destruction. The element test runs one
 * scenario over a table of types, passing each value as raw bytes in a Stored buffer. AsVariant
 * turns those bytes into a variant, through which Describe prints them and Free releases them.
 * Each value put in or taken out is a separate copy that the test must free itself.
 */
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "tests/platform_framework_core/value_helpers.h"

namespace cf_core_test {
namespace {

using SafeArrayTest = LeakCheckedTest;

const Parts kParts{1, 2, 3, 4, 5, 6};

// One value in the storage type of an array element (std::uint32_t, CFVARIANT or a handle).
struct Stored {
  // Large and aligned enough for a whole variant. The zero fill gives the unused tail of a smaller
  // value a known content when two buffers are compared.
  alignas(CFVARIANT) unsigned char bytes[sizeof(CFVARIANT)] = {};
};

// Views a stored value as a variant of the element type, to describe it or to free it.
CFVARIANT AsVariant(CFVARTYPE type, const Stored& value) {
  // A variant element already carries its own type, so its bytes are taken as they are. The result
  // shares handles with the stored value and must not be freed in addition to it.
  if (type == CF_VT_VARIANT) {
    CFVARIANT v;
    std::memcpy(&v, value.bytes, sizeof v);
    return v;
  }
  CFVARIANT v = Variant(type, 0);
  // Copies four bytes for a number and a pointer's width for a handle; the rest of raw stays zero
  // from the line above.
  std::memcpy(&v.raw, value.bytes, type == CF_VT_UINT32 ? 4 : sizeof(void*));
  return v;
}

struct ElementRow {
  const char* what;
  CFVARTYPE type;
  // Makes a fresh value on each call, which the caller must free.
  std::function<Stored()> make;
  // What Describe prints: the type number, a colon and the content. The variant row shows 50, the
  // type of the string inside it.
  const wchar_t* picture;
};

// Copies the bytes of value, so a handle's ownership moves into the buffer. T must be no larger
// than CFVARIANT.
template <class T>
Stored Store(T value) {
  Stored stored;
  std::memcpy(stored.bytes, &value, sizeof value);
  return stored;
}

const ElementRow kElementRows[] = {
    {"number", CF_VT_UINT32, [] { return Store(std::uint32_t{9}); }, L"8:9"},
    {"string", CF_VT_STRING, [] { return Store(MakeString(L"Motor")); }, L"50:Motor"},
    {"ref", CF_VT_REF, [] { return Store(MakeRef(kParts)); }, L"51:1.2.3.4.5.6"},
    {"sref", CF_VT_SREF, [] { return Store(MakeSref(&kParts, L"Motor")); }, L"52:1.2.3.4.5.6/Motor"},
    {"variant", CF_VT_VARIANT, [] { return Store(StringVariant(L"inside")); }, L"50:inside"},
};

// Clears through a local variant, so the bytes in value still hold the old handle afterwards and
// must not be read or freed again.
void Free(CFVARTYPE type, Stored& value) {
  CFVARIANT v = AsVariant(type, value);
  CfVariantClear(&v);
}

TEST_F(SafeArrayTest, ElementsAreDeepCopiesOwnedByTheArray) {
  for (const ElementRow& row : kElementRows) {
    SCOPED_TRACE(row.what);
    const CFSAFEARRAYBOUND bound{3, 0};
    CFSAFEARRAY* array = CfSafeArrayCreate(row.type, 1, &bound);
    ASSERT_NE(array, nullptr);
    for (std::int32_t i = 0; i < 3; ++i) {
      Stored value = row.make();
      ASSERT_EQ(CfSafeArrayPutElement(array, &i, value.bytes), CF_S_OK);
      Free(row.type, value);  // the array keeps its own copy
    }
    const std::int32_t one = 1;
    Stored replacement = row.make();
    ASSERT_EQ(CfSafeArrayPutElement(array, &one, replacement.bytes), CF_S_OK);  // frees the old element
    Free(row.type, replacement);

    Stored first, second;
    ASSERT_EQ(CfSafeArrayGetElement(array, &one, first.bytes), CF_S_OK);
    ASSERT_EQ(CfSafeArrayGetElement(array, &one, second.bytes), CF_S_OK);
    // Two reads of a number give equal bytes, but two reads of any other type must give different
    // handles, as each read makes a new copy.
    if (row.type != CF_VT_UINT32) {
      EXPECT_NE(std::memcmp(first.bytes, second.bytes, sizeof first.bytes), 0);
    }

    CFSAFEARRAY* copy = nullptr;
    ASSERT_EQ(CfSafeArrayCopy(array, &copy), CF_S_OK);
    const std::wstring expected =
        std::wstring(L"[") + row.picture + L"," + row.picture + L"," + row.picture + L"]";
    // Destroyed before the descriptions are made, so a copy that shared an element with the array
    // would now refer to freed memory.
    ASSERT_EQ(CfSafeArrayDestroy(array), CF_S_OK);
    EXPECT_EQ(Describe(AsVariant(row.type, first)), row.picture);  // received copies outlive the array
    EXPECT_EQ(DescribeArray(copy), expected);                      // and so does the array's copy
    Free(row.type, first);
    Free(row.type, second);
    EXPECT_EQ(CfSafeArrayDestroy(copy), CF_S_OK);
  }
}

TEST_F(SafeArrayTest, OnlyTheFrameworkElementTypesAreMade) {
  const CFSAFEARRAYBOUND bound{1, 0};
  // The accepted handle types are 50 to 52, so 49 and 53 test both edges of that range.
  for (const CFVARTYPE type : {CF_VT_EMPTY, CF_VT_INT32, CFVARTYPE{49}, CFVARTYPE{53},
                               static_cast<CFVARTYPE>(CF_VT_SAFEARRAY | CF_VT_STRING)}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(CfSafeArrayCreate(type, 1, &bound), nullptr);
  }
  EXPECT_EQ(CfSafeArrayCreate(CF_VT_STRING, 0, &bound), nullptr);
  EXPECT_EQ(CfSafeArrayCreate(CF_VT_STRING, 1, nullptr), nullptr);
  EXPECT_EQ(CfSafeArrayDestroy(nullptr), CF_R_INVALID_POINTER);
}

TEST_F(SafeArrayTest, SeveralDimensionsWithLowerBounds) {
  // Each pair is an element count and a lower bound: the indexes run from -1 to 0, 5 to 7 and 0 to
  // 3, which makes 2 * 3 * 4 = 24 elements.
  const CFSAFEARRAYBOUND bounds[] = {{2, -1}, {3, 5}, {4, 0}};
  CFSAFEARRAY* array = CfSafeArrayCreate(CF_VT_UINT32, 3, bounds);
  ASSERT_NE(array, nullptr);

  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* own = nullptr;
  ASSERT_EQ(CfSafeArrayGetBounds(array, &dimensions, &own), CF_S_OK);
  ASSERT_EQ(dimensions, 3u);
  EXPECT_NE(own, bounds);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(own[d].cElements, bounds[d].cElements);
    EXPECT_EQ(own[d].lLbound, bounds[d].lLbound);
  }
  std::uint32_t count = 0;
  ASSERT_EQ(CfSafeArrayGetElementCount(array, &count), CF_S_OK);
  EXPECT_EQ(count, 24u);

  // Every index names its own element: writing each a different number fills all 24.
  std::uint32_t next = 100;
  for (std::int32_t a = -1; a <= 0; ++a) {
    for (std::int32_t b = 5; b <= 7; ++b) {
      for (std::int32_t c = 0; c <= 3; ++c) {
        const std::int32_t index[] = {a, b, c};
        ASSERT_EQ(CfSafeArrayPutElement(array, index, &next), CF_S_OK);
        std::uint32_t read = 0;
        ASSERT_EQ(CfSafeArrayGetElement(array, index, &read), CF_S_OK);
        EXPECT_EQ(read, next++);
      }
    }
  }
  void* data = nullptr;
  ASSERT_EQ(CfSafeArrayAccessData(array, &data), CF_S_OK);
  const auto* numbers = static_cast<const std::uint32_t*>(data);
  // The immediate read in the loop would miss two indexes that share an element. Here the later
  // write would have replaced the earlier number, leaving fewer than 24 different ones.
  EXPECT_EQ(std::set<std::uint32_t>(numbers, numbers + 24).size(), 24u);
  ASSERT_EQ(CfSafeArrayUnaccessData(array), CF_S_OK);

  // Each row takes one index a single step past its range and keeps the others valid, so each
  // lower and upper bound is tested by itself.
  const std::int32_t outside[][3] = {{-2, 5, 0}, {1, 5, 0}, {0, 4, 0}, {0, 8, 0}, {0, 5, -1}, {0, 5, 4}};
  for (const auto& index : outside) {
    SCOPED_TRACE(::testing::Message() << index[0] << "," << index[1] << "," << index[2]);
    std::uint32_t value = 1;
    EXPECT_EQ(CfSafeArrayPutElement(array, index, &value), CF_R_OUT_OF_BOUNDS);
    EXPECT_EQ(CfSafeArrayGetElement(array, index, &value), CF_R_OUT_OF_BOUNDS);
  }
  EXPECT_EQ(CfSafeArrayDestroy(array), CF_S_OK);
}

TEST_F(SafeArrayTest, AnEmptyDimensionHoldsNothing) {
  const CFSAFEARRAYBOUND bound{0, 0};
  CFSAFEARRAY* array = CfSafeArrayCreate(CF_VT_STRING, 1, &bound);
  ASSERT_NE(array, nullptr);
  std::uint32_t count = 99;
  ASSERT_EQ(CfSafeArrayGetElementCount(array, &count), CF_S_OK);
  EXPECT_EQ(count, 0u);
  // With no elements, even the lower bound itself is out of range.
  const std::int32_t index = 0;
  CFSTR out = nullptr;
  EXPECT_EQ(CfSafeArrayGetElement(array, &index, &out), CF_R_OUT_OF_BOUNDS);
  CFSAFEARRAY* copy = nullptr;
  ASSERT_EQ(CfSafeArrayCopy(array, &copy), CF_S_OK);
  EXPECT_EQ(CfSafeArrayDestroy(copy), CF_S_OK);
  EXPECT_EQ(CfSafeArrayDestroy(array), CF_S_OK);
}

TEST_F(SafeArrayTest, AccessedStorageIsLockedUntilReleased) {
  CFSAFEARRAY* array = StringArray({L"a", L"b"});
  void* data = nullptr;
  ASSERT_EQ(CfSafeArrayAccessData(array, &data), CF_S_OK);
  EXPECT_EQ(Text(static_cast<CFSTR*>(data)[1]), L"b");      // handles side by side
  ASSERT_EQ(CfSafeArrayAccessData(array, &data), CF_S_OK);  // locks nest
  EXPECT_EQ(CfSafeArrayDestroy(array), CF_R_INVALID_OBJECT_STATE);
  ASSERT_EQ(CfSafeArrayUnaccessData(array), CF_S_OK);
  // Two accesses need two releases: after the first one lock remains, and the array still refuses
  // to be destroyed.
  EXPECT_EQ(CfSafeArrayDestroy(array), CF_R_INVALID_OBJECT_STATE);
  ASSERT_EQ(CfSafeArrayUnaccessData(array), CF_S_OK);
  // A release without a matching access is refused and leaves the array unlocked, so the destroy
  // below succeeds.
  EXPECT_EQ(CfSafeArrayUnaccessData(array), CF_R_INVALID_OBJECT_STATE);
  EXPECT_EQ(CfSafeArrayDestroy(array), CF_S_OK);
}

}  // namespace
}  // namespace cf_core_test
