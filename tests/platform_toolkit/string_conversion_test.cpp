// Framework strings to runtime text: UTF-8 of the whole string, a null string as empty text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cf_core.h"
#include "host/vant_toolkit.h"
#include "tests/platform_toolkit/live_values_fixture.h"

namespace {

using StringConversionTest = LiveValuesTest;

TEST_F(StringConversionTest, FrameworkStringsBecomeUtf8Text) {
  struct Case {
    const char* name;
    std::wstring wide;
    std::string utf8;
  };
  // The last row covers UTF-8 sequences of two, three and four bytes. Its literal is split before
  // the "e" because a hex escape would otherwise take that letter in as another digit.
  const std::vector<Case> cases = {
      {"empty", L"", ""},
      {"ascii", L"PLANT1::Conn_1", "PLANT1::Conn_1"},
      {"non-ascii", L"Stra\u00DFe \u20AC \U0001F600", "Stra\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSTR text = nullptr;
    ASSERT_EQ(CfCreateString(c.wide.c_str(), &text), CF_S_OK);
    // Old content shows whether the conversion replaces the text or leaves or extends what was
    // there.
    TextVar out("previous content");
    EXPECT_EQ(CVantToolkit::CfString2HmiString(text, out), CF_S_OK);
    EXPECT_EQ(out.utf8(), c.utf8);
    // Reads the stored UTF-8 back as wide text, so a loss in either direction would show.
    EXPECT_EQ(out.toStdWString(), c.wide);
    CfDestroyString(text);
  }
  TextVar out("previous content");
  // A null string counts as empty text: the call succeeds and the previous content is gone.
  EXPECT_EQ(CVantToolkit::CfString2HmiString(nullptr, out), CF_S_OK);
  EXPECT_EQ(out.utf8(), "");
}

TEST_F(StringConversionTest, TextWithoutAUtf8FormFailsAndGivesEmptyText) {
  // 0xD800 is the first half of a surrogate pair, but "b" follows instead of a second half, so
  // there is no character to encode.
  const wchar_t loneSurrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
  CFSTR text = nullptr;
  ASSERT_EQ(CfCreateString(loneSurrogate, &text), CF_S_OK);
  TextVar out("previous content");
  EXPECT_TRUE(CF_FAILED(CVantToolkit::CfString2HmiString(text, out)));
  // The output is emptied on failure. Neither the old content nor the valid leading "a" may
  // remain.
  EXPECT_EQ(out.utf8(), "");
  CfDestroyString(text);
}

}  // namespace
