/*
 * Runs one table of conversions through CfVariantChangeType, each row giving a source value, a
 * target type, the result code and the text picture of the converted value. The table is walked
 * twice: into a separate destination that already owns a string, and in place with one variant as
 * both source and destination. Both walks check that a refused conversion leaves the variants as
 * they were. A last test passes null for either argument.
 */
#include <functional>
#include <string>

#include "tests/platform_framework_core/value_helpers.h"

namespace cf_core_test {
namespace {

using VariantConversionTest = LeakCheckedTest;

// The six parts all differ, so a dropped or swapped part would show in the picture 1.2.3.4.5.6.
const Parts kParts{1, 2, 3, 4, 5, 6};
// Lives at namespace scope because a row stores its address in a variant that outlives the
// function that built it.
std::uint32_t gPointedNumber = 77;

// The source is a function rather than a value, because each walk over the table converts and
// clears the variant it gets.
struct ConversionRow {
  const char* what;
  std::function<CFVARIANT()> source;
  CFVARTYPE target;
  CFRESULT result;
  // The number before the colon is the type in decimal, so L"50:-5" checks in one comparison that
  // the result is text and reads -5.
  const wchar_t* expected;  // Describe() of the result; unused on failure
};

// The limits lie on 32 bits: 4294967295 is the largest text that converts and 4294967296 is
// refused. The int32 rows share the bit pattern 0xFFFFFFFB, which is 2^32 - 5 = 4294967291 as an
// unsigned number but -5 as text.
const ConversionRow kRows[] = {
    // to 8
    {"int32 to number", [] { return NumberVariant(CF_VT_INT32, 0xFFFFFFFBu); }, CF_VT_UINT32, CF_S_OK,
     L"8:4294967291"},
    {"number to number", [] { return NumberVariant(CF_VT_UINT32, 7); }, CF_VT_UINT32, CF_S_OK, L"8:7"},
    {"decimal text", [] { return StringVariant(L"4294967295"); }, CF_VT_UINT32, CF_S_OK, L"8:4294967295"},
    {"number by reference",
     [] {
       // The variant is made with a zero payload and then pointed at the number; the conversion
       // has to follow the pointer to arrive at 77.
       CFVARIANT v = Variant(CF_VT_BYREF | CF_VT_UINT32, 0);
       v.pulVal = &gPointedNumber;
       return v;
     },
     CF_VT_UINT32, CF_S_OK, L"8:77"},
    {"text too big", [] { return StringVariant(L"4294967296"); }, CF_VT_UINT32, CF_R_TYPE_MISMATCH, nullptr},
    {"text not decimal", [] { return StringVariant(L"42x"); }, CF_VT_UINT32, CF_R_TYPE_MISMATCH, nullptr},
    {"negative text", [] { return StringVariant(L"-1"); }, CF_VT_UINT32, CF_R_TYPE_MISMATCH, nullptr},
    {"empty text", [] { return StringVariant(L""); }, CF_VT_UINT32, CF_R_TYPE_MISMATCH, nullptr},
    {"ref to number", [] { return RefVariant(kParts); }, CF_VT_UINT32, CF_R_TYPE_MISMATCH, nullptr},
    {"empty to number", [] { return Variant(CF_VT_EMPTY, 0); }, CF_VT_UINT32, CF_R_TYPE_MISMATCH, nullptr},
    // to 50
    {"int32 to text is signed", [] { return NumberVariant(CF_VT_INT32, 0xFFFFFFFBu); }, CF_VT_STRING, CF_S_OK,
     L"50:-5"},
    {"number to text", [] { return NumberVariant(CF_VT_UINT32, 4294967295u); }, CF_VT_STRING, CF_S_OK,
     L"50:4294967295"},
    {"text to text", [] { return StringVariant(L"Motor"); }, CF_VT_STRING, CF_S_OK, L"50:Motor"},
    {"ref to text", [] { return RefVariant(kParts); }, CF_VT_STRING, CF_S_OK, L"50:1.2.3.4.5.6"},
    {"sref with ref reads as its ref", [] { return SrefVariant(&kParts, L"Motor"); }, CF_VT_STRING, CF_S_OK,
     L"50:1.2.3.4.5.6"},
    {"sref without ref reads as its name", [] { return SrefVariant(nullptr, L"Motor"); }, CF_VT_STRING,
     CF_S_OK, L"50:Motor"},
    {"empty to text", [] { return Variant(CF_VT_EMPTY, 0); }, CF_VT_STRING, CF_R_TYPE_MISMATCH, nullptr},
    {"array to text", [] { return ArrayVariant(StringArray({L"a"})); }, CF_VT_STRING, CF_R_TYPE_MISMATCH,
     nullptr},
    // to 51
    {"ref to ref", [] { return RefVariant(kParts); }, CF_VT_REF, CF_S_OK, L"51:1.2.3.4.5.6"},
    {"sref with ref to ref", [] { return SrefVariant(&kParts, nullptr); }, CF_VT_REF, CF_S_OK,
     L"51:1.2.3.4.5.6"},
    {"ref text to ref", [] { return StringVariant(L"0.0.0.0.0.4294967295"); }, CF_VT_REF, CF_S_OK,
     L"51:0.0.0.0.0.4294967295"},
    {"sref without ref", [] { return SrefVariant(nullptr, L"Motor"); }, CF_VT_REF, CF_R_TYPE_MISMATCH,
     nullptr},
    {"five parts", [] { return StringVariant(L"1.2.3.4.5"); }, CF_VT_REF, CF_R_TYPE_MISMATCH, nullptr},
    {"seven parts", [] { return StringVariant(L"1.2.3.4.5.6.7"); }, CF_VT_REF, CF_R_TYPE_MISMATCH, nullptr},
    {"empty part", [] { return StringVariant(L"1..3.4.5.6"); }, CF_VT_REF, CF_R_TYPE_MISMATCH, nullptr},
    {"trailing dot", [] { return StringVariant(L"1.2.3.4.5.6."); }, CF_VT_REF, CF_R_TYPE_MISMATCH, nullptr},
    {"number to ref", [] { return NumberVariant(CF_VT_UINT32, 1); }, CF_VT_REF, CF_R_TYPE_MISMATCH, nullptr},
    // other targets
    {"number to int32", [] { return NumberVariant(CF_VT_UINT32, 1); }, CF_VT_INT32, CF_R_TYPE_MISMATCH,
     nullptr},
    {"text to sref", [] { return StringVariant(L"Motor"); }, CF_VT_SREF, CF_R_TYPE_MISMATCH, nullptr},
};

TEST_F(VariantConversionTest, IntoASeparateDestination) {
  for (const ConversionRow& row : kRows) {
    SCOPED_TRACE(row.what);
    CFVARIANT source = row.source();
    const std::wstring sourcePicture = Describe(source);
    // Starting with an owned string gives a successful conversion something to replace and a
    // refused one something to preserve.
    CFVARIANT destination = StringVariant(L"untouched");
    const CFSTR previous = destination.bstrVal;
    ASSERT_EQ(CfVariantChangeType(&destination, &source, 0, row.target), row.result);
    if (CF_SUCCEEDED(row.result)) {
      EXPECT_EQ(Describe(destination), row.expected);
    } else {
      // Comparing the pointer as well as the text tells an untouched string from one that was
      // freed and made again with equal content.
      EXPECT_EQ(destination.bstrVal, previous);
      EXPECT_EQ(Describe(destination), L"50:untouched");
    }
    // Holds for both outcomes: converting into another variant must not alter the source.
    EXPECT_EQ(Describe(source), sourcePicture);
    CfVariantClear(&source);
    CfVariantClear(&destination);
  }
}

TEST_F(VariantConversionTest, InPlace) {
  for (const ConversionRow& row : kRows) {
    SCOPED_TRACE(row.what);
    CFVARIANT v = row.source();
    // Taken before the call, since the same variant is then overwritten on success.
    const std::wstring picture = Describe(v);
    ASSERT_EQ(CfVariantChangeType(&v, &v, 0, row.target), row.result);
    // The ref row for text ends as 50:1.2.3.4.5.6, while the text 42x, refused as a number, must
    // still read 50:42x.
    EXPECT_EQ(Describe(v), CF_SUCCEEDED(row.result) ? std::wstring(row.expected) : picture);
    CfVariantClear(&v);
  }
}

TEST_F(VariantConversionTest, NullArgumentsAreRefused) {
  CFVARIANT v = NumberVariant(CF_VT_UINT32, 1);
  EXPECT_EQ(CfVariantChangeType(nullptr, &v, 0, CF_VT_STRING), CF_R_INVALID_POINTER);
  EXPECT_EQ(CfVariantChangeType(&v, nullptr, 0, CF_VT_STRING), CF_R_INVALID_POINTER);
}

}  // namespace
}  // namespace cf_core_test
