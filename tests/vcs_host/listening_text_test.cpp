// The text side of following status changes and of scenario files: the verbs that listen and
// expect, connection patterns, step times, scenario files as a whole, change lines and the
// watch table.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/vcs_host/change_line.h"
#include "tools/vcs_host/scenario_file.h"
#include "tools/vcs_host/verb_parser.h"
#include "tools/vcs_host/watch_table.h"

namespace vcs_host {
namespace {

using namespace std::chrono_literals;

Verb Parsed(const std::string& line) {
  const ParsedLine parsed = ParseVerbLine(line);
  EXPECT_TRUE(parsed.verb.has_value()) << line << ": " << parsed.error;
  return parsed.verb.value_or(Verb{});
}

TEST(ListeningVerbs, PatternsItemsAndLimitsAreTakenApart) {
  const Verb subscribe = Parsed("subscribe PLANT1::* *_PLC PLANT2::OVEN_PLC changes=3 within=2500");
  EXPECT_EQ(subscribe.kind, VerbKind::kSubscribe);
  EXPECT_EQ(subscribe.patterns, (std::vector<ConnectionPattern>{{"PLANT1", "*"}, {"", "*_PLC"}}));
  ASSERT_EQ(subscribe.items.size(), 1u);
  EXPECT_EQ(subscribe.items[0].name, "PLANT2::OVEN_PLC");
  EXPECT_EQ(subscribe.limits.changes, 3u);
  EXPECT_EQ(subscribe.limits.withinMs, 2500u);

  const Verb watch = Parsed("watch HALLE_\xC3\x84::F?RDERBAND");
  EXPECT_EQ(watch.kind, VerbKind::kWatch);
  EXPECT_EQ(watch.patterns, (std::vector<ConnectionPattern>{{"HALLE_\xC3\x84", "F?RDERBAND"}}));
  EXPECT_FALSE(watch.limits.Any());

  const Verb add = Parsed("add PLANT2::* UTILITIES::CHILLER");
  EXPECT_EQ(add.patterns, (std::vector<ConnectionPattern>{{"PLANT2", "*"}}));
  EXPECT_EQ(add.items.size(), 1u);
}

TEST(ListeningVerbs, StatusWithAStatusWordChangesThePlantAndOtherwiseReads) {
  const Verb set = Parsed("status PLANT1::PRESS_PLC disturbed");
  EXPECT_EQ(set.kind, VerbKind::kSetStatus);
  EXPECT_EQ(set.status, 3u);
  ASSERT_EQ(set.items.size(), 1u);
  EXPECT_EQ(set.items[0].name, "PLANT1::PRESS_PLC");
  // Two connections, and a status that only switching off gives, are reads.
  EXPECT_EQ(Parsed("status PLANT1::PRESS_PLC PLANT1::WELD_ROBOT").kind, VerbKind::kStatus);
  EXPECT_EQ(Parsed("status PLANT1::PRESS_PLC disabled").kind, VerbKind::kStatus);

  const Verb expect = Parsed("expect-notification 1.20.1.0.0.0 connecting within 750");
  EXPECT_EQ(expect.kind, VerbKind::kExpectNotification);
  EXPECT_EQ(expect.status, 1u);
  EXPECT_EQ(expect.milliseconds, 750u);
  ASSERT_TRUE(expect.items.at(0).ref.has_value());
}

TEST(ListeningVerbs, MalformedLinesSayWhatIsWrong) {
  struct Row {
    std::string line;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"subscribe", "name at least one connection or pattern"},
      {"subscribe changes=2", "name at least one connection or pattern"},
      {"subscribe PLANT*::PRESS_PLC", "name the system in full"},
      {"subscribe ::*", "give a system and a name pattern"},
      {"subscribe PLANT1::* changes=0", "\"changes=0\" wants a number from 1 to 3600000"},
      {"watch PLANT1::* within=3600001", "wants a number from 1 to 3600000"},
      {"watch PLANT1::* within=soon", "wants a number"},
      {"add PLANT2::* within=100", "changes= and within= belong to subscribe and watch"},
      {"expect-notification PLANT1::PRESS_PLC disturbed", "give a connection, a status and \"within MS\""},
      {"expect-notification PLANT1::PRESS_PLC disturbed in 500", "\"within MS\""},
      {"expect-notification PLANT1::PRESS_PLC broken within 500", "\"broken\" is not a status"},
      {"expect-notification PLANT1::PRESS_PLC connected within 4000000", "up to 3600000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const ParsedLine parsed = ParseVerbLine(row.line);
    EXPECT_FALSE(parsed.verb.has_value());
    EXPECT_NE(parsed.error.find(row.message), std::string::npos) << parsed.error;
  }
}

TEST(ScenarioFiles, StepTimesReadAsMilliseconds) {
  const std::vector<std::pair<std::string, std::optional<std::chrono::milliseconds>>> rows = {
      {"2s", 2000ms},     {"1.5s", 1500ms},  {"0.125s", 125ms}, {"250ms", 250ms}, {"0s", 0ms},
      {"3600s", 3600000ms}, {"3600.001s", std::nullopt}, {"1.2345s", std::nullopt}, {"1.s", std::nullopt},
      {"1.5ms", std::nullopt}, {"2", std::nullopt}, {"s", std::nullopt}, {"-1s", std::nullopt},
      {"1e3ms", std::nullopt}, {"99999999999s", std::nullopt},
  };
  for (const auto& [text, expected] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseStepTime(text), expected);
  }
}

TEST(ScenarioFiles, CasesStepsAndTimesAreRead) {
  const ScenarioLoad load = ParseScenarioText(
      "# a comment\n"
      "\n"
      "case \"first one\"\n"
      "  subscribe PLANT1::*\n"
      "  at 1.5s status PLANT1::PRESS_PLC disturbed\r\n"
      "  expect-notification PLANT1::PRESS_PLC disturbed within 500  # right after\n"
      "case second\n"
      "\tat 0s read PLANT1::PRESS_PLC\n",
      "s.scenario");
  ASSERT_TRUE(load.file.has_value()) << load.error;
  ASSERT_EQ(load.file->cases.size(), 2u);
  const ScenarioCase& first = load.file->cases[0];
  EXPECT_EQ(first.name, "first one");
  EXPECT_EQ(first.line, 3);
  ASSERT_EQ(first.steps.size(), 3u);
  EXPECT_EQ(first.steps[0].at, std::nullopt);
  EXPECT_EQ(first.steps[1].at, 1500ms);
  EXPECT_EQ(first.steps[1].verbLine, "status PLANT1::PRESS_PLC disturbed");
  EXPECT_EQ(first.steps[1].line, 5);
  EXPECT_EQ(first.steps[2].at, std::nullopt);
  // Times count from the start of each case.
  EXPECT_EQ(load.file->cases[1].steps.at(0).at, 0ms);
}

TEST(ScenarioFiles, AFileWithAnyProblemIsRefusedWithItsPlace) {
  struct Row {
    std::string text;
    std::string error;
  };
  const std::vector<Row> rows = {
      {"read PLANT1::PRESS_PLC\n", "s:1: a step before the first \"case NAME\" line"},
      {"# only a comment\n", "s: no \"case NAME\" line: nothing to run"},
      {"case\n", "s:1: case: give the case a name"},
      {"case a\nread X\ncase a\n", "s:3: case \"a\" is named twice in this file"},
      {"case a\n  raed X\n", "s:2: unknown verb \"raed\""},
      {"case a\n  at soon read X\n", "s:2: \"soon\" is not a time"},
      {"case a\n  at 2s\n", "s:2: at 2s: give a verb line after the time"},
      {"case a\n  at 2s read X\n  at 1s read X\n", "s:3: at 1s comes before a time given above"},
      // Nothing in a case waits without a limit.
      {"case a\n  watch PLANT1::*\n", "s:2: watch: give within=MS in a scenario"},
      {"case a\n  quit\n", "s:2: quit: a case ends at its last step"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const ScenarioLoad load = ParseScenarioText(row.text, "s");
    EXPECT_FALSE(load.file.has_value());
    EXPECT_EQ(load.error.rfind(row.error, 0), 0u) << load.error;
  }
  // A later case may start its times again from zero.
  EXPECT_TRUE(ParseScenarioText("case a\n at 2s read X\ncase b\n at 1s read X\n", "s").file.has_value());
}

StatusChange Change(const std::string& name, std::optional<std::uint32_t> from, std::uint32_t to) {
  StatusChange change;
  change.time = std::chrono::system_clock::now();
  change.name = name;
  change.from = from;
  change.to = to;
  return change;
}

TEST(ChangeLines, AChangeShowsBothStatusesAndAFirstValueOnlyItsOwn) {
  const std::string changed = ChangeLine(Change("PLANT1::WELD_ROBOT", 2, 3));
  // "14:03:07.185 PLANT1::WELD_ROBOT connected→disturbed 0x00000000"
  ASSERT_EQ(changed.size(), std::string("14:03:07.185 PLANT1::WELD_ROBOT connected\u2192disturbed 0x00000000").size());
  EXPECT_EQ(changed.substr(12), " PLANT1::WELD_ROBOT connected\u2192disturbed 0x00000000");
  EXPECT_EQ(changed[2], ':');
  EXPECT_EQ(changed[8], '.');
  EXPECT_EQ(ChangeLine(Change("PLANT1::PRESS_PLC", std::nullopt, 2)).substr(12), " PLANT1::PRESS_PLC connected 0x00000000");
  EXPECT_EQ(ChangeLine(Change("PLANT1::PRESS_PLC", 2, 2)).substr(12), " PLANT1::PRESS_PLC connected 0x00000000");
  // A name from the runtime cannot act on the terminal.
  EXPECT_EQ(ChangeLine(Change("A\x1b[2J", 2, 7)).substr(12), " A\\e[2J connected\u21927 0x00000000");

  const nlohmann::ordered_json event = ChangeJson(Change("PLANT1::WELD_ROBOT", 2, 3));
  EXPECT_EQ(event["event"], "change");
  EXPECT_EQ(event["from"], "connected");
  EXPECT_EQ(event["to"], "disturbed");
  EXPECT_TRUE(ChangeJson(Change("X", std::nullopt, 3))["from"].is_null());
}

TEST(WatchTables, ChangesAreCountedPerConnectionAndFirstValuesAreNot) {
  WatchTable table;
  table.Add("PLANT1::PRESS_PLC", 2);
  table.Add("PLANT1::WELD_ROBOT", std::nullopt);
  table.Apply(Change("PLANT1::WELD_ROBOT", std::nullopt, 2));  // its first value
  table.Apply(Change("PLANT1::WELD_ROBOT", 2, 3));
  table.Apply(Change("PLANT1::WELD_ROBOT", 3, 1));
  table.Apply(Change("PLANT1::PRESS_PLC", 2, 2));              // a value that is no change
  table.Apply(Change("PLANT2::NEW", std::nullopt, 3));        // one not asked for gets a row
  const std::vector<WatchTable::Row>& rows = table.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].changes, 0u);
  EXPECT_FALSE(rows[0].changed.has_value());
  EXPECT_EQ(rows[1].changes, 2u);
  EXPECT_EQ(rows[1].status, 1u);
  EXPECT_TRUE(rows[1].changed.has_value());
  EXPECT_EQ(rows[2].status, 3u);

  const std::vector<std::string> lines = table.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("  NAME                STATUS      CODE        CHANGED", 0), 0u) << lines[0];
  EXPECT_NE(lines[2].find("connecting  0x00000000"), std::string::npos) << lines[2];
  // A terminal too short for every row says how many are left out.
  const std::vector<std::string> cut = table.Lines(3);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[2], "  ... 2 more (a taller terminal shows them)");
}

}  // namespace
}  // namespace vcs_host
