// The host's UTF-8 and wide texts: characters of every UTF-8 length, both ways. Beyond U+FFFF
// a 16-bit wchar_t (Windows) holds a surrogate pair, a 32-bit one the code point.
#include "tools/vcs_host/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Text, EveryLengthBothWays) {
  struct Case {
    const char* utf8;
    const wchar_t* wide;
  };
  const Case cases[] = {
      {"plain", L"plain"},
      {"Stra\xC3\x9F" "e", L"Stra\u00DFe"},
      {"\xE2\x82\xAC 5", L"\u20AC 5"},
      {"x\xF0\x9F\x98\x80y\xF0\x9D\x84\x9E", L"x\U0001F600y\U0001D11E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(vcs_host::WideFromUtf8(c.utf8), c.wide);
    EXPECT_EQ(vcs_host::Utf8FromWide(c.wide), c.utf8);
  }
}

TEST(Utf8Text, LoneSurrogateBecomesReplacementCharacter) {
  const wchar_t text[] = {L'a', static_cast<wchar_t>(0xD83D), L'b', 0};
  EXPECT_EQ(vcs_host::Utf8FromWide(text), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(vcs_host::Utf8FromWide(nullptr), "");
}

}  // namespace
