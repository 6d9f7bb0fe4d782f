/*
 * Tests the framework strings: creation from text or from a length, independent copies, ordering,
 * and export to UTF-8. The export tests follow the two calls a caller makes, first with a null
 * buffer to learn the size and then with a buffer to fill. ExportUtf8 wraps that pair for the
 * encoding table, while the refusal and size tests call the function directly to see what a
 * failure leaves in the outputs.
 */
#include <string>
#include <vector>

#include "tests/platform_framework_core/value_helpers.h"

namespace cf_core_test {
namespace {

using StringTest = LeakCheckedTest;

TEST_F(StringTest, CreateCopyAndDestroyKeepLengthAndIndependence) {
  CFSTR original = MakeString(L"Motor 1");
  CFSTR copy = nullptr;
  ASSERT_EQ(CfCopyString(original, &copy), CF_S_OK);
  ASSERT_NE(copy, original);
  original[0] = L'X';  // the copy shares nothing with the original
  CfDestroyString(original);
  EXPECT_EQ(Text(copy), L"Motor 1");
  EXPECT_EQ(CfStringLen(copy), 7u);
  // The terminator sits just past the seven counted characters.
  EXPECT_EQ(copy[7], L'\0');
  CfDestroyString(copy);

  CFSTR earlier = MakeString(L"x");
  // Not null beforehand, so the check below shows that copying a null string writes null to the
  // output.
  CFSTR none = earlier;
  ASSERT_EQ(CfCopyString(nullptr, &none), CF_S_OK);
  EXPECT_EQ(none, nullptr);
  CfDestroyString(earlier);
}

TEST_F(StringTest, LengthConstructors) {
  CFSTR zeroFilled = nullptr;
  ASSERT_EQ(CfCreateStringLen(nullptr, 3, &zeroFilled), CF_S_OK);
  EXPECT_EQ(CfStringLen(zeroFilled), 3u);
  // Reads one character past the length: three zeros of content and the terminator.
  EXPECT_EQ(std::wstring(zeroFilled, 4), std::wstring(4, L'\0'));

  CFSTR prefix = nullptr;
  ASSERT_EQ(CfCreateStringLen(L"abcdef", 2, &prefix), CF_S_OK);
  EXPECT_EQ(Text(prefix), L"ab");
  EXPECT_EQ(prefix[2], L'\0');

  CFSTR whole = nullptr;
  // The largest length value takes the text up to its terminator, while a length of 1 below takes
  // just the first character.
  ASSERT_EQ(CfCreateCFSTRfromWCHAR(L"abc", 0xFFFFFFFFu, &whole), CF_S_OK);
  EXPECT_EQ(Text(whole), L"abc");
  CFSTR counted = nullptr;
  ASSERT_EQ(CfCreateCFSTRfromWCHAR(L"abc", 1, &counted), CF_S_OK);
  EXPECT_EQ(Text(counted), L"a");

  // Null text gives an empty string, not a null handle, though both report length 0.
  CFSTR empty = MakeString(nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(CfStringLen(empty), 0u);
  EXPECT_EQ(CfStringLen(nullptr), 0u);
  for (CFSTR s : {zeroFilled, prefix, whole, counted, empty}) CfDestroyString(s);
}

TEST_F(StringTest, CompareIsThreeWayWithNullFirst) {
  struct Row {
    const wchar_t* a;
    const wchar_t* b;
    int expected;
  };
  // Order goes by character value, not by language rules: Z (0x5A) comes before a (0x61), and
  // U+00E4 comes after z (0x7A). Null sorts before the empty string.
  const Row rows[] = {
      {nullptr, nullptr, 0},   {nullptr, L"", -1}, {L"", nullptr, 1},    {L"", L"", 0},
      {L"a", L"b", -1},        {L"b", L"a", 1},    {L"ab", L"abc", -1},  {L"abc", L"ab", 1},
      {L"Motor", L"Motor", 0}, {L"Z", L"a", -1},   {L"\u00e4", L"z", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << (row.a ? row.a : L"<null>") << " vs " << (row.b ? row.b : L"<null>"));
    CFSTR a = row.a ? MakeString(row.a) : nullptr;
    CFSTR b = row.b ? MakeString(row.b) : nullptr;
    // A result the call left at 99 would count as positive and fail the rows that expect 0 or -1.
    std::int32_t result = 99;
    ASSERT_EQ(CfCompareString(a, b, &result), CF_S_OK);
    // Reduces the result to -1, 0 or 1, since just its sign is tested and not its size.
    EXPECT_EQ((result > 0) - (result < 0), row.expected);
    result = 99;
    ASSERT_EQ(CfCompareStringW(a, row.b, &result), CF_S_OK);
    EXPECT_EQ((result > 0) - (result < 0), row.expected);
    CfDestroyString(a);
    CfDestroyString(b);
  }
  EXPECT_EQ(CfCompareString(nullptr, nullptr, nullptr), CF_R_INVALID_POINTER);
}

// Size query, then fill, as callers export a string.
std::string ExportUtf8(CFSTR text, CFRESULT* result) {
  std::int32_t size = -1;
  *result = CfCreateUTF8fromCFSTR(text, 0xFFFFFFFFu, nullptr, &size);
  if (CF_FAILED(*result)) return {};
  // The reported size includes the terminator, so the buffer has at least one byte. The filler
  // shows that the final zero was written by the second call.
  std::vector<char> buffer(static_cast<std::size_t>(size), '#');
  *result = CfCreateUTF8fromCFSTR(text, 0xFFFFFFFFu, buffer.data(), &size);
  EXPECT_EQ(buffer.back(), '\0');
  EXPECT_EQ(static_cast<std::size_t>(size), buffer.size());
  return std::string(buffer.data());
}

TEST_F(StringTest, Utf8ExportEncodesEveryPlane) {
  struct Row {
    const wchar_t* text;
    const char* utf8;
  };
  // The edge row takes the last and first characters of neighbouring lengths: U+007F needs one
  // byte, U+0080 and U+07FF two, U+0800 and U+FFFF three. The literal with the final e is split
  // because a hex escape would otherwise take that letter as another digit.
  const Row rows[] = {
      {L"", ""},
      {L"Pumpe 7", "Pumpe 7"},
      {L"Gr\u00fc\u00dfe",
       "Gr\xc3\xbc\xc3\x9f"
       "e"},                                  // two-byte characters
      {L"\u20ac 5", "\xe2\x82\xac 5"},        // three bytes
      {L"\U0001D11E!", "\xf0\x9d\x84\x9e!"},  // four bytes
      {L"\u007f\u0080\u07ff\u0800\uffff", "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},  // edges
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.utf8);
    CFSTR text = MakeString(row.text);
    CFRESULT result = CF_R_FAIL;
    EXPECT_EQ(ExportUtf8(text, &result), row.utf8);
    EXPECT_EQ(result, CF_S_OK);
    CfDestroyString(text);
  }
}

TEST_F(StringTest, Utf8ExportRefusesWhatIsNoCodePoint) {
  // Lone surrogates in either width; values beyond U+10FFFF only where a unit can hold them.
  std::vector<wchar_t> invalid = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF)};
  // In a two-byte wchar_t these values would be cut to 0 and 0xFFFF, which are both valid and
  // would not be refused.
  if constexpr (sizeof(wchar_t) == 4) {
    invalid.push_back(static_cast<wchar_t>(0x110000));
    invalid.push_back(static_cast<wchar_t>(-1));
  }
  for (const wchar_t unit : invalid) {
    SCOPED_TRACE(static_cast<std::uint32_t>(unit));
    // The letter after the unit keeps a high surrogate from finding its low half.
    const wchar_t chars[] = {L'a', unit, L'b'};
    CFSTR text = nullptr;
    ASSERT_EQ(CfCreateStringLen(chars, 3, &text), CF_S_OK);
    std::int32_t size = -1;
    EXPECT_EQ(CfCreateUTF8fromCFSTR(text, 0xFFFFFFFFu, nullptr, &size), CF_R_INVALID_ARGUMENTS);
    // A refused export leaves the size as it was.
    EXPECT_EQ(size, -1);
    CfDestroyString(text);
  }
}

TEST_F(StringTest, Utf8ExportHonoursLengthAndBufferSize) {
  CFSTR text = MakeString(L"\u00e4bc");
  std::int32_t size = -1;
  // The length counts characters of the source, not bytes of the output.
  ASSERT_EQ(CfCreateUTF8fromCFSTR(text, 1, nullptr, &size), CF_S_OK);
  EXPECT_EQ(size, 3);  // two bytes of the first character and the terminator

  char small[4] = {'#', '#', '#', '#'};
  // The full export needs 2 + 1 + 1 bytes and a terminator, 5 in all. The call refuses 4, reports
  // 5 and does not start writing.
  size = 4;  // one short of the whole text
  EXPECT_EQ(CfCreateUTF8fromCFSTR(text, 0xFFFFFFFFu, small, &size), CF_R_INVALID_ARGUMENTS);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(small[0], '#');

  CFSTR none = nullptr;
  size = -1;
  ASSERT_EQ(CfCreateUTF8fromCFSTR(none, 0xFFFFFFFFu, nullptr, &size), CF_S_OK);
  // A null string exports like an empty one, as a lone terminator.
  EXPECT_EQ(size, 1);
  EXPECT_EQ(CfCreateUTF8fromCFSTR(text, 0xFFFFFFFFu, nullptr, nullptr), CF_R_INVALID_POINTER);
  CfDestroyString(text);
}

}  // namespace
}  // namespace cf_core_test
