// The verb parser: what each verb accepts, and the messages for lines it refuses.
#include <gtest/gtest.h>

#include "host/cf_types.h"
#include "tools/vcs_host/line_tokenizer.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/verb_parser.h"

namespace vcs_host {
namespace {

// For lines that must be accepted. A refusal is recorded as a failure with the line's text, and
// the default Verb lets the test go on instead of throwing on an empty optional; tests of refused
// lines call ParseVerbLine themselves.
Verb Parse(const std::string& line) {
  ParsedLine parsed = ParseVerbLine(line);
  EXPECT_EQ(parsed.error, "") << line;
  EXPECT_TRUE(parsed.verb.has_value()) << line;
  return parsed.verb.value_or(Verb{});
}

// An item holds either a name without ref parts or, from Ref below, the parts with an empty name;
// comparing whole items therefore also checks which way the parser took the word.
ItemText Name(const std::string& name) { return ItemText{std::nullopt, name}; }
ItemText Ref(RefParts parts) { return ItemText{parts, {}}; }

// Quotes are removed from the words, and they may open in the middle of one: k="v w"x is the
// single word k=v wx. A backslash keeps a quote inside quoted text.
TEST(LineTokenizer, QuotesKeepBlanksAndEmptyWords) {
  EXPECT_EQ(TokenizeLine("  address  X \"a b\"  ").words, (std::vector<std::string>{"address", "X", "a b"}));
  // An empty pair of quotes is a word of its own, so a verb can tell an empty argument from a
  // missing one.
  EXPECT_EQ(TokenizeLine("address X \"\"").words, (std::vector<std::string>{"address", "X", ""}));
  EXPECT_EQ(TokenizeLine("say \"he said \\\"hi\\\"\"").words, (std::vector<std::string>{"say", "he said \"hi\""}));
  EXPECT_EQ(TokenizeLine("k=\"v w\"x").words, (std::vector<std::string>{"k=v wx"}));
  EXPECT_NE(TokenizeLine("address X \"open").error, "");
  // "#" starts a comment anywhere outside quotes, also right after a word.
  EXPECT_EQ(TokenizeLine("read A # the press").words, (std::vector<std::string>{"read", "A"}));
  EXPECT_EQ(TokenizeLine("read A#B").words, (std::vector<std::string>{"read", "A"}));
  EXPECT_EQ(TokenizeLine("address X \"a # b\" # why").words, (std::vector<std::string>{"address", "X", "a # b"}));
  EXPECT_EQ(TokenizeLine("#read A").words, std::vector<std::string>{});
}

TEST(VerbParser, ItemsAreNamesOrRefTexts) {
  // Six numbers joined by dots make a ref; 1.2.3 has three and stays a name. 4294967295 is the
  // largest value that fits a part's 32 bits.
  const Verb verb = Parse("read PLANT1::PRESS_PLC 1.20.3.0.0.0 1.2.3 4294967295.0.0.0.0.1");
  EXPECT_EQ(verb.kind, VerbKind::kRead);
  EXPECT_EQ(verb.items, (std::vector<ItemText>{Name("PLANT1::PRESS_PLC"), Ref({1, 20, 3, 0, 0, 0}), Name("1.2.3"),
                                               Ref({4294967295u, 0, 0, 0, 0, 1})}));
}

TEST(VerbParser, VerbsWithTheirArguments) {
  // The last word of find is the pattern and the words before it are the systems to search, so a
  // single word, even an empty quoted one, leaves items empty.
  const Verb find = Parse("find PLANT1 PLANT2:: *PLC*");
  EXPECT_EQ(find.items, (std::vector<ItemText>{Name("PLANT1"), Name("PLANT2::")}));
  EXPECT_EQ(find.pattern, "*PLC*");
  EXPECT_TRUE(Parse("find \"\"").items.empty());

  const Verb address = Parse("address PLANT1::PRESS_PLC \"10.0.0.1 backup\"");
  EXPECT_EQ(address.items, (std::vector<ItemText>{Name("PLANT1::PRESS_PLC")}));
  EXPECT_EQ(address.text, "10.0.0.1 backup");

  // A parameter is split at its first equals sign, so ip=1=2 gives the key ip and the value 1=2.
  // An empty key or an empty value is accepted here.
  const Verb params = Parse("params 1.20.1.0.0.0 rack=0 slot= =x ip=1=2");
  EXPECT_EQ(params.parameters, (std::vector<std::pair<std::string, std::string>>{
                                   {"rack", "0"}, {"slot", ""}, {"", "x"}, {"ip", "1=2"}}));

  EXPECT_EQ(Parse("wait 0x10").milliseconds, 16u);
  EXPECT_EQ(Parse("trace 5,CALLCHECKS").text, "5,CALLCHECKS");
  EXPECT_EQ(Parse("check address-null-ref").check, ArgumentCheck::kAddressNullRef);
  EXPECT_EQ(Parse("help status").text, "status");
  EXPECT_EQ(Parse("exit").kind, VerbKind::kQuit);

  // The expected code may be given by name or as a hexadecimal number, and rows= adds the row
  // count.
  const Verb expect = Parse("expect CF_R_INVALID_POINTER rows=3");
  EXPECT_EQ(expect.expectedCode, CF_R_INVALID_POINTER);
  EXPECT_EQ(expect.expectedRows, 3u);
  EXPECT_EQ(Parse("expect 0x8000001C").expectedCode, 0x8000001Cu);
}

TEST(VerbParser, FaultRequests) {
  struct Row {
    std::string line;
    FaultRequest expected;
  };
  // The expected values stand in the order operation, fault word, code, count, delay, sticky.
  // After parts a lone number is the count, not a code: "parts 3" leaves the code unset, while
  // "parts RT_NOT_CONNECTED 3" sets both.
  const std::vector<Row> rows = {
      {"fault read fail 0x80118019", {sim::Operation::ReadDetails, FaultWord::kFail, 0x80118019u, {}, {}, false}},
      {"fault status parts RT_NOT_CONNECTED 3",
       {sim::Operation::ReadStatus, FaultWord::kParts, 0x80118019u, 3u, {}, false}},
      {"fault status parts 3", {sim::Operation::ReadStatus, FaultWord::kParts, {}, 3u, {}, false}},
      {"fault read threads 4 sticky", {sim::Operation::ReadDetails, FaultWord::kThreads, {}, 4u, {}, true}},
      {"fault enable late delay=200 sticky",
       {sim::Operation::Enable, FaultWord::kLate, {}, {}, std::chrono::milliseconds(200), true}},
      {"fault name-service null", {sim::Operation::GetNameInterface, FaultWord::kNull, {}, {}, {}, false}},
      {"fault subscribe never", {sim::Operation::SubscribeTags, FaultWord::kNever, {}, {}, {}, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const Verb verb = Parse(row.line);
    // Stops the test before the next line would dereference an empty optional.
    ASSERT_TRUE(verb.fault.has_value());
    EXPECT_EQ(*verb.fault, row.expected);
  }
  // Clearing is a valid verb that carries no fault request, so an empty fault here is not an
  // error.
  EXPECT_FALSE(Parse("fault clear").fault.has_value());
}

// The same fault word maps to a different simulator fault depending on the operation: null on an
// interface lookup gives a null interface, on ReadDetails a null list. A refused lookup becomes a
// missing interface and keeps its code.
TEST(VerbParser, ServiceLookupFaultsBecomeMissingOrNullInterfaces) {
  FaultRequest request{sim::Operation::GetConnectionInterface, FaultWord::kRefuse, 0x80118006u, {}, {}, false};
  EXPECT_EQ(ToSimFault(request).kind, sim::Fault::Kind::kInterfaceMissing);
  EXPECT_EQ(ToSimFault(request).code, 0x80118006u);
  request.word = FaultWord::kNull;
  EXPECT_EQ(ToSimFault(request).kind, sim::Fault::Kind::kInterfaceNull);
  // Only the operation changes here; the word is still kNull from above.
  request.operation = sim::Operation::ReadDetails;
  EXPECT_EQ(ToSimFault(request).kind, sim::Fault::Kind::kNullList);
}

// Such a line gives neither an error nor a verb, a third outcome that a caller must check for
// before using the verb.
TEST(VerbParser, NothingToDoForBlankAndCommentLines) {
  for (const std::string line : {"", "   ", "# read X", "   #comment"}) {
    SCOPED_TRACE(line);
    const ParsedLine parsed = ParseVerbLine(line);
    EXPECT_EQ(parsed.error, "");
    EXPECT_FALSE(parsed.verb.has_value());
  }
}

TEST(VerbParser, RefusedLinesSayWhatIsWrong) {
  struct Row {
    std::string line;
    std::string message;  // a part of the error
  };
  // Positions in the control character messages count bytes from 1: "read A" fills bytes 1 to 6,
  // so the NUL is at byte 7. That row passes its length, 8, since the literal alone would end at
  // the NUL.
  const std::vector<Row> rows = {
      {"frobnicate X", "unknown verb \"frobnicate\""},
      {"read", "read: name at least one connection; usage: read ITEM..."},
      {"status 1.20.99999999999.0.0.0", "does not fit 32 bits"},
      {"address PLANT1::PRESS_PLC", "too few arguments"},
      {"address PLANT1::PRESS_PLC 10.0.0.1 backup", "quote an address with blanks"},
      {"params PLANT1::PRESS_PLC", "at least one key=value"},
      {"params PLANT1::PRESS_PLC rack", "\"rack\" is not key=value"},
      {"find", "give a name pattern"},
      {"fault", "give an operation and a kind"},
      {"fault readx fail", "unknown operation \"readx\""},
      {"fault read explode", "unknown fault kind \"explode\""},
      {"fault read fail NOT_A_CODE", "is not a code"},
      {"fault read parts 1 2 3", "is not a code, a part count"},
      {"fault read late delay=soon", "delay= wants milliseconds"},
      // Counts and times from a line are bounded: a part count makes the runtime allocate.
      {"fault read parts parts=100000000", "does not hold a number of parts from 1 to 1000"},
      {"fault read parts 0 0", "a part count (a number of parts from 1 to 1000)"},
      {"fault read late delay=4000000000", "at most 60000"},
      {"wait 4294967295", "up to 3600000"},
      {"raed X", "unknown verb \"raed\" (did you mean \"read\"?)"},
      {"fault read nevr", "unknown fault kind \"nevr\" (did you mean \"never\"?)"},
      {"trace 5,CALLCHEKS", "unknown trace flag \"CALLCHEKS\" (did you mean \"CALLCHECKS\"?); known flags: CALLCHECKS"},
      // Control characters would reach the runtime cut (NUL) or act on the terminal.
      {std::string("read A\0B", 8), "the line holds a control character at byte 7"},
      {"read \x1b[2J", "the line holds a control character at byte 6"},
      {"read A\xc2\x85", "control character"},
      {"wait soon", "\"soon\" is not a number of milliseconds"},
      {"wait", "too few arguments"},
      {"unsubscribe now", "too many arguments"},
      {"check nothing-wrong", "unknown check \"nothing-wrong\""},
      {"expect SOMETHING", "is not a result name or code"},
      {"expect S_OK rows=x", "is not rows=N"},
      {"help nothing", "no verb \"nothing\""},
      {"read \"PLANT1::", "quoted text is not closed"},
      {"read \"\"", "empty connection or system name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const ParsedLine parsed = ParseVerbLine(row.line);
    EXPECT_FALSE(parsed.verb.has_value());
    // Only the telling part of a message is looked for, so the wording around it may change
    // without breaking the row.
    EXPECT_NE(parsed.error.find(row.message), std::string::npos) << parsed.error;
  }
}

// A code without a known name gives an empty name, and text that is no 32-bit code gives no value.
TEST(ResultNames, NamesAndCodesReadBothWays) {
  EXPECT_EQ(ResultName(0x80000004u), "CF_R_INVALID_ARGUMENTS");
  EXPECT_EQ(ResultName(0x8011800Eu), "RT_UNKNOWN_OBJECT");
  EXPECT_EQ(ResultName(0x12345678u), "");
  EXPECT_EQ(HexCode(0x8000001Cu), "0x8000001C");
  EXPECT_EQ(ParseResultCode("NAME_NOT_RESOLVED"), 0x8000001Cu);
  EXPECT_EQ(ParseResultCode("0x80118004"), 0x80118004u);
  // Digits without 0x are read as decimal.
  EXPECT_EQ(ParseResultCode("9"), 9u);
  // Both values need 33 bits. They must be refused, not cut to 32: 4294967296 would wrap to 0,
  // which is the code of S_OK.
  EXPECT_EQ(ParseResultCode("0x1FFFFFFFF"), std::nullopt);
  EXPECT_EQ(ParseResultCode("4294967296"), std::nullopt);
}

}  // namespace
}  // namespace vcs_host
