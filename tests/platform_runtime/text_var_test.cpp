// TextVar: UTF-8 in, wide text and code point count out, with ill-formed bytes each
// replaced by U+FFFD; ordering by bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/hmi_variables.h"
#include "platform/runtime/utf8_decoding.h"

namespace {

struct DecodeCase {
  const char* name;
  std::string utf8;
  std::wstring wide;
  std::uint32_t length;
};

TEST(TextVarTest, DecodesUtf8ToWideText) {
  const std::vector<DecodeCase> cases = {
      {"empty", "", L"", 0},
      {"ascii", "PLANT1::Conn_1", L"PLANT1::Conn_1", 14},
      {"two-byte", "Stra\xC3\x9F" "e", L"Stra\u00DFe", 6},
      {"three-byte", "\xE2\x82\xAC" "5", L"\u20AC5", 2},
      {"four-byte", "a\xF0\x9F\x98\x80" "b", L"a\U0001F600b", 3},
      {"embedded zero", std::string("a\0b", 3), std::wstring(L"a\0b", 3), 3},
      {"stray continuation byte", "a\x80" "b", L"a\uFFFDb", 3},
      {"cut-off sequence then ascii", "\xE2\x82" "A", L"\uFFFDA", 2},
      {"cut-off at the end", "ok\xF0\x9F\x98", L"ok\uFFFD", 3},
      {"overlong two-byte", "\xC0\xAF", L"\uFFFD\uFFFD", 2},
      {"overlong three-byte", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD", 3},
      {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD", 3},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
      {"never a lead byte", "\xFF\xF5", L"\uFFFD\uFFFD", 2},
      {"highest code point", "\xF4\x8F\xBF\xBF", L"\U0010FFFF", 1},
  };
  // The same decoding into one string that always holds the text before (a longer one first).
  std::wstring reused = L"left over from before, longer than every case";
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextVar text(c.utf8);
    EXPECT_EQ(text.utf8(), c.utf8);  // held as given
    EXPECT_EQ(text.toStdWString(), c.wide);
    EXPECT_EQ(text.len(), c.length);
    hmi_standin::DecodeUtf8ToWide(c.utf8, reused);
    EXPECT_EQ(reused, c.wide);
  }
}

TEST(TextVarTest, NullPointerGivesEmptyText) {
  const TextVar text(static_cast<const char*>(nullptr));
  EXPECT_EQ(text.utf8(), "");
  EXPECT_TRUE(text == TextVar());
}

TEST(TextVarTest, OrdersByUnsignedBytes) {
  struct OrderCase {
    const char* a;
    const char* b;
  };
  // Each a sorts strictly before b.
  const std::vector<OrderCase> cases = {
      {"", "a"},
      {"A", "a"},
      {"ab", "abc"},
      {"z", "\xC3\xA9"},              // U+00E9 starts with byte 0xC3, above every ASCII byte
      {"\xC3\xA9", "\xE2\x82\xAC"},  // U+00E9 before U+20AC
      {"\xEF\xBF\xBD", "\xF0\x9F\x98\x80"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " < " + c.b);
    EXPECT_TRUE(TextVar(c.a) < TextVar(c.b));
    EXPECT_FALSE(TextVar(c.b) < TextVar(c.a));
    EXPECT_FALSE(TextVar(c.a) < TextVar(c.a));
  }
}

}  // namespace
