/*
 * Checks how variants are cleared, copied and copied through a reference. One list of rows makes a
 * fresh variant for each kind of content, from empty up to an array of variants that holds another
 * array, and both the clear test and the deep copy test walk it. Clearing is judged by counts of
 * live objects, copying by the text picture that remains once the source is gone. By-reference
 * variants have tests of their own, because the values they point at belong to the test, which
 * frees them itself.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/platform_framework_core/value_helpers.h"

namespace cf_core_test {
namespace {

using VariantTest = LeakCheckedTest;

const Parts kParts{1, 2, 3, 4, 5, 6};

// Variants that own something (or nothing), each made fresh by its row.
struct OwnedRow {
  const char* what;
  // Builds a new variant on each call; the caller owns it and has to clear it.
  std::function<CFVARIANT()> make;
};

std::vector<OwnedRow> OwnedRows() {
  return {
      {"empty", [] { return Variant(CF_VT_EMPTY, 0); }},
      {"number", [] { return NumberVariant(CF_VT_UINT32, 7); }},
      {"string", [] { return StringVariant(L"Motor"); }},
      {"ref", [] { return RefVariant(kParts); }},
      {"sref", [] { return SrefVariant(&kParts, L"Motor"); }},
      {"array of strings",
       [] {
         return ArrayVariant(StringArray({L"a", L"b"}));
       }},
      {"array of variants holding an array",
       [] {
         // Two elements with lower bound 0, so the valid indexes are 0 and 1.
         const CFSAFEARRAYBOUND bound{2, 0};
         CFSAFEARRAY* outer = CfSafeArrayCreate(CF_VT_VARIANT, 1, &bound);
         CFVARIANT inner = ArrayVariant(StringArray({L"x"}));
         CFVARIANT text = StringVariant(L"y");
         std::int32_t index = 0;
         CfSafeArrayPutElement(outer, &index, &inner);
         index = 1;
         CfSafeArrayPutElement(outer, &index, &text);
         // The array is expected to hold copies of its own, so the two local variants are cleared
         // here or their contents would leak.
         CfVariantClear(&inner);
         CfVariantClear(&text);
         return ArrayVariant(outer);
       }},
  };
}

TEST_F(VariantTest, ClearFreesWhatTheVariantOwns) {
  for (const OwnedRow& row : OwnedRows()) {
    SCOPED_TRACE(row.what);
    // Counted before the row builds its value, so returning to these numbers means that everything
    // built, nested elements included, was freed.
    const LiveCounts before = LiveCounts::Now();
    CFVARIANT v = row.make();
    ASSERT_EQ(CfVariantClear(&v), CF_S_OK);
    EXPECT_EQ(v.vt, CF_VT_EMPTY);
    // The payload must be zeroed along with the type, so no stale pointer stays behind in a
    // cleared variant.
    EXPECT_EQ(v.raw, 0u);
    const LiveCounts after = LiveCounts::Now();
    EXPECT_EQ(after.strings, before.strings);
    EXPECT_EQ(after.refs, before.refs);
    EXPECT_EQ(after.srefs, before.srefs);
    EXPECT_EQ(after.arrays, before.arrays);
  }
}

TEST_F(VariantTest, ClearLeavesByReferenceValuesToTheirOwner) {
  CFSTR owned = MakeString(L"kept");
  CFVARIANT v = Variant(CF_VT_BYREF | CF_VT_STRING, 0);
  // Holds the address of the local string variable, not the string itself, so clearing the variant
  // must not free the string.
  v.pbstrVal = &owned;
  ASSERT_EQ(CfVariantClear(&v), CF_S_OK);
  EXPECT_EQ(Text(owned), L"kept");
  CfDestroyString(owned);
}

TEST_F(VariantTest, ClearOfALockedArrayFailsAndKeepsIt) {
  CFVARIANT v = ArrayVariant(StringArray({L"a"}));
  void* data = nullptr;
  // Accessing the data locks the array, and the clear is refused until the matching unaccess call.
  ASSERT_EQ(CfSafeArrayAccessData(v.parray, &data), CF_S_OK);
  EXPECT_EQ(CfVariantClear(&v), CF_R_INVALID_OBJECT_STATE);
  // 8242 is the array flag 8192 plus the string type 50. The refused clear must leave both type
  // and content in place.
  EXPECT_EQ(Describe(v), L"8242:[50:a]");
  ASSERT_EQ(CfSafeArrayUnaccessData(v.parray), CF_S_OK);
  // The refused clear left the variant as owner, so a second one is needed to free the array.
  EXPECT_EQ(CfVariantClear(&v), CF_S_OK);
}

TEST_F(VariantTest, CopyIsDeepAndFreesTheDestinationsOldValue) {
  for (const OwnedRow& row : OwnedRows()) {
    SCOPED_TRACE(row.what);
    CFVARIANT source = row.make();
    const std::wstring picture = Describe(source);
    CFVARIANT destination = StringVariant(L"old value");  // must be freed by the copy
    ASSERT_EQ(CfVariantCopy(&destination, &source), CF_S_OK);
    // An empty variant has a zero payload and a number is its own payload, so these match after a
    // copy. The other rows hold pointers, which must differ in a deep copy.
    if (source.raw != 0 && source.vt != CF_VT_UINT32) {
      EXPECT_NE(destination.raw, source.raw);
    }
    CfVariantClear(&source);  // the copy must not depend on the source
    EXPECT_EQ(Describe(destination), picture);
    CfVariantClear(&destination);
  }
}

TEST_F(VariantTest, CopyOntoItselfChangesNothing) {
  CFVARIANT v = StringVariant(L"same");
  const CFSTR before = v.bstrVal;
  ASSERT_EQ(CfVariantCopy(&v, &v), CF_S_OK);
  // An unchanged pointer shows that the string was not freed and copied from itself.
  EXPECT_EQ(v.bstrVal, before);
  EXPECT_EQ(Text(v.bstrVal), L"same");
  CfVariantClear(&v);
  EXPECT_EQ(CfVariantCopy(nullptr, &v), CF_R_INVALID_POINTER);
}

TEST_F(VariantTest, CopyIndFollowsTheReference) {
  std::uint32_t number = 42;
  CFSTR text = MakeString(L"pointed at");
  CFVARIANT inner = RefVariant(kParts);
  CFSAFEARRAY* array = StringArray({L"p", L"q"});
  struct Row {
    const char* what;
    CFVARTYPE type;
    // Untyped because each row points at a different kind of variable; for the string and the
    // array it is the address of the variable that holds the pointer.
    void* target;
    const wchar_t* expected;
  };
  const Row rows[] = {
      {"number", CF_VT_BYREF | CF_VT_UINT32, &number, L"8:42"},
      {"string", CF_VT_BYREF | CF_VT_STRING, &text, L"50:pointed at"},
      {"variant", CF_VT_BYREF | CF_VT_VARIANT, &inner, L"51:1.2.3.4.5.6"},
      {"array", CF_VT_BYREF | CF_VT_SAFEARRAY | CF_VT_STRING, &array, L"8242:[50:p,50:q]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CFVARIANT source = Variant(row.type, 0);
    source.byref = row.target;
    CFVARIANT copy = StringVariant(L"old value");
    ASSERT_EQ(CfVariantCopyInd(&copy, &source), CF_S_OK);
    EXPECT_EQ(Describe(copy), row.expected);
    CfVariantClear(&copy);  // frees the copy only; the pointed-at values stay the test's
  }
  // Read after the copies were cleared: a copy that shared its content with the original would
  // have freed it by now.
  EXPECT_EQ(Text(text), L"pointed at");
  EXPECT_EQ(Describe(inner), L"51:1.2.3.4.5.6");
  EXPECT_EQ(DescribeArray(array), L"[50:p,50:q]");
  CfDestroyString(text);
  CfVariantClear(&inner);
  CfSafeArrayDestroy(array);
}

TEST_F(VariantTest, CopyIndOfAPlainValueCopiesAndOfANullReferenceFails) {
  CFVARIANT source = StringVariant(L"plain");
  CFVARIANT copy;
  // The copy frees what the destination held before, so the destination must be a valid empty
  // variant and not uninitialised memory.
  CfVariantInit(&copy);
  ASSERT_EQ(CfVariantCopyInd(&copy, &source), CF_S_OK);
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  EXPECT_EQ(Describe(copy), L"50:plain");

  // A by-reference type whose pointer is null, so there is no number to follow it to.
  const CFVARIANT dangling = Variant(CF_VT_BYREF | CF_VT_UINT32, 0);
  EXPECT_EQ(CfVariantCopyInd(&copy, &dangling), CF_R_INVALID_POINTER);
  EXPECT_EQ(Describe(copy), L"50:plain");  // a failed copy leaves the destination
  CfVariantClear(&source);
  CfVariantClear(&copy);
}

}  // namespace
}  // namespace cf_core_test
