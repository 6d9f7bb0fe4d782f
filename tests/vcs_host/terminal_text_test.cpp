// What reaches a person's terminal: outside text with its control characters escaped, table
// columns lined up by display width, and what Tab offers in the shell.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/vcs_host/completion_text.h"
#include "tools/vcs_host/printable_text.h"
#include "tools/vcs_host/shell_completion.h"
#include "tools/vcs_host/word_suggestion.h"

namespace vcs_host {
namespace {

// Each row is escaped first and the width is measured on the escaped result, so an escape counts
// as the plain characters it is shown with.
TEST(PrintableText, EscapesWhatWouldActOnATerminal) {
  struct Row {
    std::string text;
    std::string shown;
    std::size_t width;  // of the shown text
  };
  // Worked example, second row: S is 1 column, \n and \e are 2 each, [31m is 4 and RED is 3,
  // together 12. The row with a NUL passes its length of 3, since a plain literal would end at the
  // P.
  const std::vector<Row> rows = {
      {"PLANT1::PRESS_PLC", "PLANT1::PRESS_PLC", 17},
      {"S\n\x1b[31mRED", "S\\n\\e[31mRED", 12},
      {std::string("P\0Q", 3), "P\\x00Q", 6},
      {"tab\there\x7f", "tab\\there\\x7F", 13},
      {"C1 \xc2\x85 next line", "C1 \\u0085 next line", 19},
      {"cut \xe2\x82", "cut \\xE2\\x82", 12},           // a sequence cut short
      {"over \xc0\xaf", "over \\xC0\\xAF", 13},          // an overlong encoding
      {"Pumpe Süd", "Pumpe Süd", 9},
      {"泵站", "泵站", 4},                               // wide characters take two columns
      {"e\xcc\x81", "e\xcc\x81", 1},                    // a combining accent takes none
      {"🚀_OVEN", "🚀_OVEN", 7},                         // emoji take two
      {"👩‍🔧 Ö", "👩‍🔧 Ö", 4},                             // one picture of two joined emoji
      {"☀️", "☀️", 2},                                   // shown as a picture (selector 16)
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_EQ(PrintableText(row.text), row.shown);
    // Without utf8proc (Windows) every character takes one column.
    const bool ascii = std::all_of(row.shown.begin(), row.shown.end(), [](char c) { return c > 0; });
    // ASCII rows have the same width in every build, so they are checked even where the Unicode
    // width tables are absent.
    if (VCS_HOST_UNICODE_WIDTHS || ascii) {
      EXPECT_EQ(DisplayWidth(PrintableText(row.text)), row.width);
    }
  }
  // With true as second argument a line feed passes through, while the table above expects it
  // escaped.
  EXPECT_EQ(PrintableText("a\nb", true), "a\nb");
  // The result is a byte offset: "ok " fills 0 to 2, and 3 is the first byte of the two-byte
  // character U+0085.
  EXPECT_EQ(FindControlCharacter("ok \xc2\x85"), 3u);
  // The last byte of 站 is 0x99, which as a code point would be a control character, so the search
  // has to decode characters and not test single bytes.
  EXPECT_EQ(FindControlCharacter("Süd 泵站"), std::string::npos);
}

TEST(CompletionText, ColumnsLineUpForAnyUnicodeName) {
  Completion completion;
  completion.kind = CompletionKind::kStatus;
  completion.operation = "status";
  completion.callback = "OnConnectionStatusReadComplete";
  completion.thread = "worker";
  // The names differ in bytes, characters and columns, and one carries an escape sequence that
  // must not reach the output.
  for (const std::string name : {"HALLE::Pumpe Süd", "泵站::主泵", "A::B\x1b[2J", "工場::🚀_OVEN", "HALLE_Ä::👩‍🔧"}) {
    CompletionRow row;
    row.ref = RefParts{1, 20, 1, 0, 0, 0};
    row.name = name;
    row.code = 0;
    row.value = FieldValue{FieldValue::Kind::kNumber, 8, 2, {}};
    completion.rows.push_back(row);
  }
  const std::string text = CompletionText(completion);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  // Every row's STATUS column starts at the same display column.
  std::vector<std::size_t> columns;
  // The first line is skipped; the table starts after it.
  std::size_t start = text.find('\n') + 1;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    // The heading is located by STATUS, the rows by their value, which is expected to read
    // "connected".
    const std::size_t at = line.find(line.find("STATUS") != std::string::npos ? "STATUS" : "connected");
    // Byte offsets would differ between aligned rows: 泵站::主泵 is 14 bytes but 10 columns.
    columns.push_back(DisplayWidth(line.substr(0, at)));
    start = end + 1;
  }
  // One heading and five rows. The assertion also keeps front() below from running on an empty
  // vector.
  ASSERT_EQ(columns.size(), 6u) << text;
  if (!VCS_HOST_UNICODE_WIDTHS) return;  // without utf8proc only characters are counted
  for (std::size_t column : columns) EXPECT_EQ(column, columns.front()) << text;
}

TEST(ShellCompletion, OffersWhatFitsWhereTheCursorIs) {
  // Systems come first, then connections.
  const PlantNames names{{"PLANT1", "PLANT2"}, {"PLANT1::PRESS_PLC", "PLANT1::WELD_ROBOT", "PLANT2::OVEN_PLC"}};
  struct Row {
    std::string before;
    std::string word;
    std::vector<std::string> offered;
  };
  // The words before the cursor choose the kind of candidate, and the word itself is the prefix. A
  // candidate replaces the whole word, so "5,C" gives "5,CALLCHECKS" with its number. Only find
  // offers systems beside connections here, and address offers nothing after its one name.
  const std::vector<Row> rows = {
      {"", "su", {"subscribe"}},
      {"", "re", {"read", "remove"}},
      {"read ", "PLANT1::W", {"PLANT1::WELD_ROBOT"}},
      {"read PLANT1::PRESS_PLC ", "PLANT2", {"PLANT2::OVEN_PLC"}},
      {"find ", "PLANT", {"PLANT1", "PLANT2", "PLANT1::PRESS_PLC", "PLANT1::WELD_ROBOT", "PLANT2::OVEN_PLC"}},
      {"address ", "PLANT2", {"PLANT2::OVEN_PLC"}},
      {"address PLANT2::OVEN_PLC ", "P", {}},
      {"fault ", "st", {"status"}},
      {"fault read ", "ne", {"never"}},
      {"fault read parts ", "st", {"sticky"}},
      {"trace ", "5,C", {"5,CALLCHECKS"}},
      {"trace ", "o", {"off"}},
      {"help ", "unsub", {"unsubscribe"}},
      {"check ", "read-null", {"read-null-array"}},
      {"frobnicate ", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.before + "|" + row.word);
    // Whole vectors are compared, so an extra candidate or another order fails too.
    EXPECT_EQ(CompletionCandidates(row.before, row.word, names), row.offered);
  }
}

TEST(WordSuggestion, NearWordsOnly) {
  const std::vector<std::string> words = {"read", "remove", "subscribe", "--json", "--timeout"};
  // Two swapped letters or one left out still count as near.
  EXPECT_EQ(ClosestWord("raed", words), "read");
  EXPECT_EQ(ClosestWord("subscirbe", words), "subscribe");
  EXPECT_EQ(ClosestWord("--jsno", words), "--json");
  EXPECT_EQ(ClosestWord("--timout", words), "--timeout");
  // A word unlike all the others gets no suggestion, instead of the least distant one.
  EXPECT_EQ(ClosestWord("xyz", words), "");
  EXPECT_EQ(ClosestWord("quit", words), "");
}

}  // namespace
}  // namespace vcs_host
