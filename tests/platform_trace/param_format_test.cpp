// Placeholder substitution, parameter records and wide-to-narrow conversion.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/trace_library.h"

namespace {

// A parameter of a test row: a text, or a 32- or 64-bit number.
struct Param {
  // Selects which field counts: text for TRACE_PARAM_TEXT, number for the two numeric kinds.
  std::uint32_t kind;
  const char* text = nullptr;
  std::uint64_t number = 0;
};

Param Text(const char* text) { return {TRACE_PARAM_TEXT, text, 0}; }
// Stores the value in the 64-bit field; Records narrows it again before passing it on.
Param U32(std::uint32_t number) { return {TRACE_PARAM_UINT32, nullptr, number}; }
Param U64(std::uint64_t number) { return {TRACE_PARAM_UINT64, nullptr, number}; }

// Turns test rows into library records. Texts are kept by pointer, so the strings behind params
// have to outlive the records.
std::vector<trace_param> Records(const std::vector<Param>& params) {
  std::vector<trace_param> records(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    // trace_param_init reads through a pointer to a value of the stated width, so a 32-bit number
    // needs a real 32-bit variable. It may go out of scope after each pass because numbers are
    // copied at init.
    const std::uint32_t u32 = static_cast<std::uint32_t>(params[i].number);
    const void* value = params[i].kind == TRACE_PARAM_TEXT     ? static_cast<const void*>(params[i].text)
                        : params[i].kind == TRACE_PARAM_UINT32 ? static_cast<const void*>(&u32)
                                                                : static_cast<const void*>(&params[i].number);
    trace_param_init(&records[i], params[i].kind, value);
  }
  return records;
}

// Runs the full life of a format call: build the records, format, copy the result, then free the
// text and clear the records.
std::string Format(const char* format, const std::vector<Param>& params) {
  auto records = Records(params);
  char* formatted = trace_param_format(format, 0, static_cast<std::uint8_t>(records.size()), records.data());
  // A null result becomes a visible marker, because a std::string must not be built from a null
  // pointer.
  std::string result = formatted != nullptr ? formatted : "<null>";
  trace_free(formatted);
  trace_param_clear(records.data(), static_cast<std::uint8_t>(records.size()));
  return result;
}

TEST(TraceParamFormat, SubstitutesPlaceholders) {
  struct Row {
    const char* name;
    const char* format;
    std::vector<Param> params;
    std::string expected;
  };
  // A placeholder is "%" with one digit from 1 to 9, so "%10" gives the first parameter and then
  // "0". The suffix ":x" turns numbers into hex and is dropped for texts, but it stays when the
  // parameter is missing. Inserted text is not scanned again, so "%2" coming from a parameter is
  // printed as it is.
  const std::vector<Row> rows = {
      {"no parameters", "plain %1 text", {}, "plain %1 text"},
      {"text", "%1: Invalid Arguments passed", {Text("F::G")}, "F::G: Invalid Arguments passed"},
      {"order as numbered", "%2-%1", {Text("a"), Text("b")}, "b-a"},
      {"repeated placeholder", "%1/%1", {Text("x")}, "x/x"},
      {"decimal numbers", "%1 %2", {U32(4294967295u), U64(18446744073709551615ull)},
       "4294967295 18446744073709551615"},
      {"hex of 32 bits, lowercase, no 0x", "0x%1:x", {U32(0x8000000Au)}, "0x8000000a"},
      {"hex of 64 bits", "%1:x", {U64(0xDEADBEEFCAFEull)}, "deadbeefcafe"},
      {"hex of zero", "%1:x", {U32(0)}, "0"},
      {"colon without x is literal", "%1:y", {U32(10)}, "10:y"},
      {"text into :x stays text", "0x%1:x!", {Text("abc")}, "0xabc!"},
      {"missing parameter left as is", "%1 and %2", {Text("one")}, "one and %2"},
      {"missing hex parameter keeps :x", "%1 %3:x", {Text("one")}, "one %3:x"},
      {"parameter text is not expanded again", "%1-%2", {Text("%2"), Text("b")}, "%2-b"},
      {"parameter text with its own :x", "%1", {Text("%1:x")}, "%1:x"},
      {"all nine", "%1%2%3%4%5%6%7%8%9",
       {Text("a"), Text("b"), Text("c"), Text("d"), Text("e"), Text("f"), Text("g"), Text("h"), U32(9)},
       "abcdefgh9"},
      {"%10 is the first parameter and a 0", "%10", {Text("a")}, "a0"},
      {"%0 is not a placeholder", "%0 %1", {Text("a")}, "%0 a"},
      {"percent at the end", "100%", {Text("a")}, "100%"},
      {"null text parameter", "[%1]", {Text(nullptr)}, "[(null)]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Format(row.format, row.params), row.expected);
  }
}

TEST(TraceParamFormat, NumbersAreCopiedAtInitTextsKeptByPointer) {
  std::uint32_t code = 5;
  std::uint64_t cookie = 6;
  char text[] = "old";
  trace_param params[3];
  trace_param_init(&params[0], TRACE_PARAM_UINT32, &code);
  trace_param_init(&params[1], TRACE_PARAM_UINT64, &cookie);
  trace_param_init(&params[2], TRACE_PARAM_TEXT, text);
  // Changing the sources after init separates the two behaviours: the numbers still print as 5 and
  // 6, while the text shows the new first letter and prints as "nld".
  code = 50;
  cookie = 60;
  text[0] = 'n';
  char* formatted = trace_param_format("%1 %2 %3", 0, 3, params);
  EXPECT_STREQ(formatted, "5 6 nld");
  trace_free(formatted);
  trace_param_clear(params, 3);
}

TEST(TraceParamFormat, NullParameterListLeavesPlaceholders) {
  // The count says 2 but there is no list. The null pointer wins, and the placeholder is treated
  // like one whose parameter is missing.
  char* formatted = trace_param_format("%1 stays", 0, 2, nullptr);
  EXPECT_STREQ(formatted, "%1 stays");
  trace_free(formatted);
}

TEST(TraceWideToNarrow, GivesUtf8) {
  struct Row {
    const wchar_t* wide;
    std::string narrow;
  };
  // Covers characters of one to four UTF-8 bytes. The byte strings are split where the next
  // character is a hex digit, which the escape would otherwise swallow.
  const std::vector<Row> rows = {
      {L"Successfully received ISystemSource Interface ", "Successfully received ISystemSource Interface "},
      {L"", ""},
      {L"Gr\u00fc\u00dfe", "Gr\xc3\xbc\xc3\x9f" "e"},
      {L"\u20ac5", "\xe2\x82\xac" "5"},
      {L"\U0001F600", "\xf0\x9f\x98\x80"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.narrow);
    char* narrow = trace_string_wide_to_narrow(row.wide);
    // Holds for the empty row too: empty text gives an allocated empty string, and only a null
    // input gives null.
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(std::string(narrow), row.narrow);
    // The caller owns the converted string and returns it through trace_free.
    trace_free(narrow);
  }
  EXPECT_EQ(trace_string_wide_to_narrow(nullptr), nullptr);
}

}  // namespace
