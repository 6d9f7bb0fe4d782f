#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/cf_core.h"
#include "tests/values/live_values_test.h"
#include "values/cf_string.h"
#include "values/cf_string_ex.h"

namespace HmiGfx {
namespace {

using StringTest = Testing::LiveValuesTest;

TEST_F(StringTest, EmptyWrappersGiveAValidEmptyText) {
  // Three ways to reach the empty state: no argument, a null text and a null framework string.
  // None may allocate, which the count of 0 after the loop confirms.
  const CCfString made[] = {CCfString(), CCfString(static_cast<const wchar_t*>(nullptr)),
                            CCfString::FromCFSTR(nullptr)};
  for (const CCfString& text : made) {
    EXPECT_EQ(text.GetCFSTR(), nullptr);
    ASSERT_NE(text.Text(), nullptr);
    EXPECT_STREQ(text.Text(), L"");
    EXPECT_EQ(text.Length(), 0u);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.ToUtf8(), "");
  }
  EXPECT_EQ(NewStrings(), 0u);

  CFSTR copy = CCfString().CopyOut();
  ASSERT_NE(copy, nullptr) << "an empty wrapper still hands out a real string";
  EXPECT_EQ(CfStringLen(copy), 0u);
  CfDestroyString(copy);
}

TEST_F(StringTest, CopiesShareOneFrameworkStringUntilTheLastGoes) {
  // Held by pointer so that the first owner can be destroyed in the middle of the test while its
  // copies live on.
  auto original = std::make_unique<CCfString>(L"Motor_1");
  EXPECT_EQ(NewStrings(), 1u);
  CCfString copy(*original);
  CCfString assigned;
  assigned = copy;
  EXPECT_EQ(NewStrings(), 1u) << "a copy must not copy the framework string";
  EXPECT_EQ(copy.GetCFSTR(), original->GetCFSTR());
  EXPECT_EQ(assigned.GetCFSTR(), original->GetCFSTR());

  original.reset();
  EXPECT_STREQ(copy.Text(), L"Motor_1") << "the block lives while a copy holds it";
  // Drops the second of three holders; assigned is now the only one keeping the string alive.
  copy = CCfString();
  EXPECT_STREQ(assigned.Text(), L"Motor_1");
  const CCfString& itself = assigned;  // self-assignment through an alias
  assigned = itself;
  EXPECT_STREQ(assigned.Text(), L"Motor_1");

  CCfString moved(std::move(assigned));
  EXPECT_EQ(assigned.GetCFSTR(), nullptr);
  EXPECT_STREQ(moved.Text(), L"Motor_1");
  EXPECT_EQ(NewStrings(), 1u);
}

TEST_F(StringTest, FromCFSTRTakesItsOwnCopy) {
  CFSTR source = nullptr;
  ASSERT_EQ(CfCreateString(L"Valve", &source), CF_S_OK);
  {
    // The block destroys the wrapper before source is checked again, which shows that the wrapper
    // freed its own copy and not the caller's string.
    CCfString text = CCfString::FromCFSTR(source);
    EXPECT_NE(text.GetCFSTR(), source);
    EXPECT_STREQ(text.Text(), L"Valve");
    CFSTR out = text.CopyOut();
    EXPECT_NE(out, text.GetCFSTR());
    EXPECT_STREQ(out, L"Valve");
    CfDestroyString(out);
  }
  EXPECT_STREQ(source, L"Valve");
  CfDestroyString(source);
}

TEST_F(StringTest, CopiesReleasedOnManyThreadsFreeTheStringOnce) {
  const CCfString shared(L"shared name");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared] {
      // Each thread holds 500 copies of one string and then replaces every one through a
      // temporary, so the four threads raise and lower the same share count thousands of times at
      // once. A lost update would free the string too early or leave it alive.
      std::vector<CCfString> copies(500, shared);
      for (auto& copy : copies) copy = CCfString(copy);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(NewStrings(), 1u);
  EXPECT_STREQ(shared.Text(), L"shared name");
}

TEST_F(StringTest, OutPtrGivesAFreshSlotAndLeavesSharedCopiesAlone) {
  CCfString name;
  ASSERT_NE(name.OutPtr(), nullptr);
  ASSERT_EQ(CfCreateString(L"first", name.OutPtr()), CF_S_OK);
  EXPECT_STREQ(name.Text(), L"first");

  CCfString earlier(name);
  // At this point name and earlier share one string, so OutPtr has to give name a slot of its own.
  // Writing into the shared one would change earlier as well.
  ASSERT_EQ(CfCreateString(L"second", name.OutPtr()), CF_S_OK);
  EXPECT_STREQ(name.Text(), L"second");
  EXPECT_STREQ(earlier.Text(), L"first") << "the shared block must never be written";
  EXPECT_EQ(NewStrings(), 2u);
}

TEST_F(StringTest, MadeFromVariants) {
  CFSTR text = nullptr;
  ASSERT_EQ(CfCreateString(L"Pump", &text), CF_S_OK);
  CFVARIANT stringValue{};
  stringValue.vt = CF_VT_STRING;
  stringValue.bstrVal = text;
  CFVARIANT number{};
  number.vt = CF_VT_UINT32;
  number.ulVal = 42;
  CFVARIANT empty{};
  CFSAFEARRAYBOUND bound{1, 0};
  CFVARIANT array{};
  array.vt = CF_VT_SAFEARRAY | CF_VT_UINT32;
  array.parray = CfSafeArrayCreate(CF_VT_UINT32, 1, &bound);

  struct Row {
    const char* name;
    // A reference, not a copy, so the variants stay owned by the test and are cleared once, after
    // the loop.
    const CFVARIANT& value;
    const wchar_t* expected;  // null: empty wrapper
  };
  const Row rows[] = {
      {"empty variant", empty, nullptr},
      {"string", stringValue, L"Pump"},
      {"number converted", number, L"42"},
      {"array that cannot be converted", array, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CCfString made(row.value);
    if (row.expected == nullptr) {
      EXPECT_EQ(made.GetCFSTR(), nullptr);
    } else {
      EXPECT_STREQ(made.Text(), row.expected);
      EXPECT_NE(made.GetCFSTR(), row.value.bstrVal) << "the wrapper holds its own string";
    }
  }
  // Only these two hold something allocated; the number and the empty variant need no clearing.
  CfVariantClear(&stringValue);
  CfVariantClear(&array);
}

TEST_F(StringTest, OrderPutsEmptyFirstAndFollowsTheText) {
  std::map<CCfString, int> names;
  names[CCfString(L"b")] = 2;
  names[CCfString(L"a")] = 1;
  names[CCfString()] = 0;
  // This key is a different framework string with the same text. The map still finds the entry, so
  // the order compares characters and not handles, and the size stays at 3.
  names[CCfString(L"a")] = 10;  // the same key again
  ASSERT_EQ(names.size(), 3u);
  auto it = names.begin();
  EXPECT_TRUE(it->first.IsEmpty());
  EXPECT_STREQ((++it)->first.Text(), L"a");
  EXPECT_EQ(it->second, 10);
  EXPECT_STREQ((++it)->first.Text(), L"b");
  // The map needs a strict order: a key must not come before an equal one.
  EXPECT_FALSE(CCfString(L"a") < CCfString(L"a"));
}

TEST_F(StringTest, Utf8KeepsNonAsciiCharacters) {
  const wchar_t* wide = L"Gr\u00FC\u00DFe \u20AC 5\u00B0C";
  // U+00FC becomes C3 BC, U+00DF C3 9F, U+20AC E2 82 AC and U+00B0 C2 B0. The literal is split
  // after 9F and B0 because the following e and C are hex digits and would be read as part of the
  // escape.
  const std::string expected = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5\xC2\xB0" "C";
  EXPECT_EQ(CCfString(wide).ToUtf8(), expected);
  EXPECT_EQ(CCfStringEx(wide).ToUtf8(), expected);
  EXPECT_EQ(CCfStringEx(L"plain").ToUtf8(), "plain");
}

// Short texts are encoded in one go, longer ones the two-call way: the texts around the
// boundary come out whole, and a text that cannot be encoded gives an empty one either way.
TEST_F(StringTest, Utf8OfTextsOfEveryLength) {
  for (const std::size_t length : {std::size_t{254}, std::size_t{255}, std::size_t{256}, std::size_t{1000}}) {
    SCOPED_TRACE(length);
    const std::wstring wide = L"\u00FC" + std::wstring(length - 2, L'x');  // length bytes in UTF-8
    const std::string expected = "\xC3\xBC" + std::string(length - 2, 'x');
    EXPECT_EQ(CCfString(wide.c_str()).ToUtf8(), expected);
    EXPECT_EQ(CCfStringEx(wide.c_str()).ToUtf8(), expected);
  }
  const wchar_t loneSurrogate[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  EXPECT_EQ(CCfString(loneSurrogate).ToUtf8(), "");
  EXPECT_EQ(CCfString((L"a" + std::wstring(300, L'x') + loneSurrogate).c_str()).ToUtf8(), "");
}

TEST_F(StringTest, StringExCopiesAreDeep) {
  const CCfString shared(L"A::B");
  CCfStringEx deep(shared);
  EXPECT_NE(deep.GetCFSTR(), shared.GetCFSTR());
  EXPECT_STREQ(deep.Text(), L"A::B");
  CCfStringEx again(deep);
  EXPECT_NE(again.GetCFSTR(), deep.GetCFSTR());
  // One string each for shared, deep and again.
  EXPECT_EQ(NewStrings(), 3u);

  EXPECT_TRUE(CCfStringEx(CCfString()).IsEmpty());
  CFSTR raw = shared.CopyOut();
  CCfStringEx fromRaw = CCfStringEx::FromCFSTR(raw);
  EXPECT_NE(fromRaw.GetCFSTR(), raw);
  EXPECT_STREQ(fromRaw.Text(), L"A::B");
  CfDestroyString(raw);
}

TEST_F(StringTest, FindCountsFromTheStartOfTheString) {
  struct Row {
    const wchar_t* text;
    const wchar_t* search;
    int start;
    int expected;
  };
  // The result counts from the start of the text, not from the start position: in a::b::c a search
  // from 2 skips the match at 1 and returns 4, not 2. A negative start, a start at the length, and
  // an empty or null search text all give -1.
  const Row rows[] = {
      {L"A::B", L"::", 0, 1},   {L"A::B", L"::", 2, -1},   {L"A::B", L"", 0, -1},
      {L"A::B", nullptr, 0, -1}, {L"A::B", L"A", -1, -1},   {L"A::B", L"B", 3, 3},
      {L"A::B", L"B", 4, -1},   {L"a::b::c", L"::", 2, 4}, {L"", L"x", 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "start " << row.start << " in \"" << row.text << "\"");
    EXPECT_EQ(CCfStringEx(row.text).Find(row.search, row.start), row.expected);
  }
  EXPECT_EQ(CCfStringEx().Find(L"x", 0), -1);
}

TEST_F(StringTest, AppendMakesTheJoinedText) {
  CCfStringEx text;
  text.Append(L"Plant");
  EXPECT_STREQ(text.Text(), L"Plant");
  text.Append(L"::");
  // Empty and null pieces must leave the text as it is; the length of 14 below is 5 + 2 + 7 from
  // the other three.
  text.Append(L"");
  text.Append(nullptr);
  text.Append(L"Tank_42");
  EXPECT_STREQ(text.Text(), L"Plant::Tank_42");
  EXPECT_EQ(text.Length(), 14u);
  EXPECT_EQ(text.Find(L"::", 0), 5);
  EXPECT_EQ(NewStrings(), 1u) << "each append replaces the old string";

  const CCfString source(L"base");
  // Built from a shared string but with a deep copy, so appending cannot reach source.
  CCfStringEx extended(source);
  extended.Append(L"_x");
  EXPECT_STREQ(source.Text(), L"base");
  EXPECT_STREQ(extended.Text(), L"base_x");
}

}  // namespace
}  // namespace HmiGfx
