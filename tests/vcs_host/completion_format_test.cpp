// How completions are shown: the header, the table, readable property labels, and the JSON
// form that scripts read.
#include <gtest/gtest.h>

#include "tools/vcs_host/completion_json.h"
#include "tools/vcs_host/completion_text.h"

namespace vcs_host {
namespace {

// Number and Text build the field values that the tests feed to both formatters, so a call names
// just the value and, where it matters, the type. The type travels separately from the value: the
// notification test passes 4 and expects it back as result_type.
FieldValue Number(std::uint32_t value, std::uint16_t type = 8) {
  return FieldValue{FieldValue::Kind::kNumber, type, value, {}};
}
// Text content sits in the last member and the numeric member stays 0, the reverse of Number.
FieldValue Text(const std::string& text) { return FieldValue{FieldValue::Kind::kText, 50, 0, text}; }

// Shared by the text test and the JSON read test, so a change here alters what both expect. It
// pairs a row that has properties with one that failed to resolve and has none.
Completion ReadCompletion() {
  Completion completion;
  completion.kind = CompletionKind::kRead;
  completion.operation = "read";
  completion.callback = "OnReadComplete";
  completion.thread = "worker";
  completion.result = Number(0);
  CompletionRow known;
  known.ref = RefParts{1, 20, 3, 0, 0, 0};
  known.name = "PLANT1::PRESS_PLC";
  known.code = 0;
  // The order here is not the printed order: the type comes first in this list, yet the expected
  // text starts with status, so the formatter has to arrange the labels itself. Number(2) under
  // 0x80015 becomes status=connected, and Number(0) under 0x10017 becomes enabled=no.
  known.properties = {{0xE8004, Text("TCP/IP")},    {0xEC005, Text("Ethernet 1")}, {0xDF8FD, Text("192.168.10.21")},
                      {0x88007, Number(500)},       {0x8800C, Number(1)},          {0x80015, Number(2)},
                      {0x1800D, Text("ip=1;rack=0")}, {0x10017, Number(0)}};
  CompletionRow unresolved;
  unresolved.ref = RefParts{};
  unresolved.name = "PLANT1::NOPE";
  unresolved.code = 0x8000001C;
  completion.rows = {known, unresolved};
  return completion;
}

TEST(CompletionText, ReadShowsHeaderTableAndLabelledProperties) {
  const std::string text = CompletionText(ReadCompletion());
  // Comparing the whole text also pins the layout. Each column is as wide as its longest cell plus
  // two blanks, and a value is quoted when it holds a blank ("Ethernet 1") but not for = or ;
  // alone.
  EXPECT_EQ(text,
            "read: 0x00000000 S_OK, 2 rows  [OnReadComplete on worker]\n"
            "  REF           NAME               CODE\n"
            "  1.20.3.0.0.0  PLANT1::PRESS_PLC  0x00000000 S_OK\n"
            "      status=connected enabled=no address=192.168.10.21 type=TCP/IP interface=\"Ethernet 1\" "
            "parameters=ip=1;rack=0 cycle_ms=500 driver=1\n"
            "  0.0.0.0.0.0   PLANT1::NOPE       0x8000001C NAME_NOT_RESOLVED\n");
}

TEST(CompletionText, StatusRowsShowMissingPiecesPlainly) {
  Completion completion;
  completion.kind = CompletionKind::kStatus;
  completion.operation = "status";
  completion.callback = "OnConnectionStatusReadComplete";
  completion.thread = "worker";
  completion.result = Number(0);
  // Name and value are left unset, which must print as (no name) and -, and a single row must be
  // counted as "1 row".
  CompletionRow row;
  row.ref = RefParts{1, 20, 9, 0, 0, 0};
  row.code = 0x8011800E;
  completion.rows = {row};
  completion.remarks = {"codes has 0 elements, connections 1"};
  EXPECT_EQ(CompletionText(completion),
            "status: 0x00000000 S_OK, 1 row  [OnConnectionStatusReadComplete on worker]\n"
            "  REF           NAME       STATUS  CODE\n"
            "  1.20.9.0.0.0  (no name)  -       0x8011800E RT_UNKNOWN_OBJECT\n"
            "  note: codes has 0 elements, connections 1\n");
}

TEST(CompletionText, FieldValuesOfEveryKind) {
  EXPECT_EQ(FieldText(FieldValue{}), "-");
  EXPECT_EQ(FieldText(Text("")), "\"\"");
  EXPECT_EQ(FieldText(Text("a \"b\"")), "\"a \\\"b\\\"\"");
  // The second argument is the property the number belongs to. Under 0x80015 a 3 has a label,
  // while 17 has none and stays a plain number.
  EXPECT_EQ(FieldText(Number(3), 0x80015), "disturbed");
  EXPECT_EQ(FieldText(Number(17), 0x80015), "17");
  EXPECT_EQ(FieldText(Number(1), 0x10017), "yes");
  EXPECT_EQ(FieldText(FieldValue{FieldValue::Kind::kRef, 51, 0, "1.2.3.4.5.6"}), "1.2.3.4.5.6");
  EXPECT_EQ(FieldText(FieldValue{FieldValue::Kind::kOther, 0x2030, 0, "array of 2"}), "(array of 2)");
}

TEST(CompletionJson, ReadCarriesCodesNamesAndLabelledProperties) {
  const nlohmann::ordered_json json = CompletionJson(ReadCompletion());
  EXPECT_EQ(json["event"], "completion");
  EXPECT_EQ(json["operation"], "read");
  EXPECT_EQ(json["thread"], "worker");
  EXPECT_EQ(json["result"], "0x00000000");
  EXPECT_EQ(json["result_name"], "S_OK");
  ASSERT_EQ(json["rows"].size(), 2u);
  const auto& known = json["rows"][0];
  EXPECT_EQ(known["ref"], "1.20.3.0.0.0");
  EXPECT_EQ(known["properties"]["address"], "192.168.10.21");
  // The number stays under status and the label goes to status_text, so scripts can rely on the
  // numeric field.
  EXPECT_EQ(known["properties"]["status"], 2);
  EXPECT_EQ(known["properties"]["status_text"], "connected");
  EXPECT_EQ(known["properties"]["cycle_ms"], 500);
  const auto& unresolved = json["rows"][1];
  EXPECT_EQ(unresolved["code_name"], "NAME_NOT_RESOLVED");
  // A row without properties leaves the key out, whereas a missing name or code is written as
  // null.
  EXPECT_FALSE(unresolved.contains("properties"));
}

TEST(CompletionJson, NotificationKeepsItsTypeFourResultAndNullsForMissingPieces) {
  Completion completion;
  completion.kind = CompletionKind::kNotification;
  completion.operation = "subscribe";
  completion.callback = "OnDataChanged";
  completion.thread = "runtime";
  completion.result = Number(0, 4);
  CompletionRow row;
  row.ref = RefParts{1, 20, 2, 0, 0, 0};
  row.value = Number(3);
  completion.rows = {row};
  const nlohmann::ordered_json json = CompletionJson(completion);
  EXPECT_EQ(json["event"], "notification");
  EXPECT_EQ(json["result_type"], 4);
  EXPECT_TRUE(json["rows"][0]["name"].is_null());
  EXPECT_TRUE(json["rows"][0]["code"].is_null());
  // The label comes from row.value here, with no property id given: 3 reads as disturbed.
  EXPECT_EQ(json["rows"][0]["status_text"], "disturbed");
}

}  // namespace
}  // namespace vcs_host
