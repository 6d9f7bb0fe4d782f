// Following status changes and scenario files as scripts and CI jobs use them: the built
// program, run with the plug-in, its exit status and what it prints.
#include "tests/vcs_host/host_program_run.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vcs_host_test;

class ListeningProgramTest : public HostProgramTest {
 protected:
  HostRun Script(const std::string& options, const std::string& text) {
    return Host(options + " run " + Write("s.vcs", text).string());
  }
};

TEST_F(ListeningProgramTest, APatternSubscribesEveryMatchingConnectionThroughOneReadAndOneSubscription) {
  const HostRun run = Script("--json --flap-period 0", "subscribe PLANT1::* *_PLC within=300\nstats\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Json> notifications = run.Events("notification");
  ASSERT_FALSE(notifications.empty()) << run.out;
  std::set<std::string> names;
  for (const Json& row : notifications.front()["rows"]) names.insert(row["name"]);
  // PLANT1's four and the PLCs of every system, each once.
  EXPECT_EQ(names, (std::set<std::string>{"PLANT1::PRESS_PLC", "PLANT1::WELD_ROBOT", "PLANT1::CONVEYOR_PLC",
                                          "PLANT1::QUALITY_CAMERA", "PLANT2::OVEN_PLC", "PLANT2::SPARE_PLC"}))
      << notifications.front();
  std::map<std::string, int> calls;
  const std::vector<Json> stats = run.Events("stats");
  ASSERT_EQ(stats.size(), 1u);
  for (const Json& operation : stats[0]["operations"]) {
    calls[operation["operation"].get<std::string>()] = operation["calls"].get<int>();
  }
  EXPECT_EQ(calls["ReadObjects"], 2);  // one read by name pattern per pattern
  EXPECT_EQ(calls["SubscribeTags"], 1);

  // add and remove take patterns too: the added connections' values come at once.
  const HostRun added = Script("--json --flap-period 0",
                               "subscribe PLANT1::PRESS_PLC\nadd PLANT2::*\nexpect S_OK\nwait 200\n"
                               "remove PLANT2::*\nexpect S_OK\n");
  ASSERT_EQ(added.status, 0) << added.err;
  std::set<std::string> addedRefs;
  for (const Json& notification : added.Events("notification")) {
    for (const Json& row : notification["rows"]) addedRefs.insert(row["ref"]);
  }
  EXPECT_EQ(addedRefs, (std::set<std::string>{"1.20.1.0.0.0", "2.20.1.0.0.0", "2.20.2.0.0.0", "2.20.3.0.0.0",
                                              "2.20.4.0.0.0"}))
      << added.out;
  // Rows of added connections come without names; the host names them from the read that found them.
  const HostRun named = Script("--changes --flap-period 0",
                               "subscribe PLANT1::PRESS_PLC\nadd PLANT2::*\nstatus PLANT2::OVEN_PLC disturbed\n"
                               "expect-notification PLANT2::OVEN_PLC disturbed within 5000\n");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find(" PLANT2::OVEN_PLC connected\u2192disturbed 0x00000000"), std::string::npos) << named.out;
}

TEST_F(ListeningProgramTest, ListeningLimitsEndTheSubscriptionOrFailSayingWhatArrived) {
  struct Row {
    std::string line;
    int status;
    std::string said;  // on stdout for a success, on stderr for a failure
  };
  const std::vector<Row> rows = {
      {"subscribe PLANT1::WELD_ROBOT changes=2 within=10000", 0, "subscribe: 2 status change(s) in "},
      {"subscribe PLANT1::PRESS_PLC within=200", 0, "subscribe: 0 status change(s) in "},
      // Nothing changes the press: the limit passes, and the failure shows its first value.
      {"subscribe PLANT1::PRESS_PLC changes=1 within=300", 1,
       "s.vcs:1: subscribe: 0 of 1 status changes came within 300 ms; what arrived: "},
      {"subscribe PLANT1::NO_SUCH_*", 1, "s.vcs:1: subscribe: no connection matches PLANT1::NO_SUCH_*"},
      {"subscribe NOWHERE::*", 1, "s.vcs:1: subscribe: the plant has no system \"NOWHERE\", so nothing matches NOWHERE::*"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const HostRun run = Script("--flap-period 100", row.line + "\n");
    EXPECT_EQ(run.status, row.status) << run.err;
    const std::string& text = row.status == 0 ? run.out : run.err;
    EXPECT_NE(text.find(row.said), std::string::npos) << text;
  }
  const HostRun failed = Script("--flap-period 100", "subscribe PLANT1::PRESS_PLC changes=1 within=300\n");
  EXPECT_TRUE(std::regex_search(failed.err, std::regex("arrived: \\d\\d:\\d\\d:\\d\\d\\.\\d{3} PLANT1::PRESS_PLC "
                                                       "connected 0x00000000\n")))
      << failed.err;
}

TEST_F(ListeningProgramTest, ChangesPrintOneLinePerStatusChangeInTheOrderTheyCame) {
  const HostRun run = Script("--changes --flap-period 100", "subscribe PLANT1::WELD_ROBOT changes=4 within=10000\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex change(R"((\d\d:\d\d:\d\d\.\d{3}) PLANT1::WELD_ROBOT (\w+)(?:→(\w+))? 0x00000000)");
  std::vector<std::pair<std::string, std::string>> steps;  // from, to
  for (const std::string& line : run.Lines()) {
    std::smatch match;
    if (!std::regex_match(line, match, change)) continue;
    steps.push_back(match[3].matched ? std::pair(match[2].str(), match[3].str()) : std::pair(std::string(), match[2].str()));
  }
  ASSERT_EQ(steps.size(), 5u) << run.out;
  EXPECT_EQ(steps[0].first, "") << "the first value is no change";
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].first, steps[i - 1].second) << run.out;
    EXPECT_NE(steps[i].first, steps[i].second);
  }
  EXPECT_EQ(run.out.find("notification: "), std::string::npos) << "no tables beside the lines";

  const HostRun json = Script("--json --changes --flap-period 100", "subscribe PLANT1::WELD_ROBOT changes=1 within=10000\n");
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<Json> changes = json.Events("change");
  ASSERT_EQ(changes.size(), 2u) << json.out;
  EXPECT_TRUE(changes[0]["from"].is_null());
  EXPECT_EQ(changes[1]["from"], changes[0]["to"]);
  EXPECT_EQ(changes[1]["name"], "PLANT1::WELD_ROBOT");
  EXPECT_EQ(changes[1]["ref"], "1.20.2.0.0.0");
}

TEST_F(ListeningProgramTest, AnExpectedNotificationPassesInTimeAndAMissingOneFailsTheRunWithWhatArrived) {
  const HostRun passed = Script("--flap-period 0",
                                "subscribe PLANT1::*\n"
                                "status PLANT1::PRESS_PLC disturbed\n"
                                "expect-notification PLANT1::PRESS_PLC disturbed within 5000\n"
                                "status 1.20.1.0.0.0 connecting\n"
                                "expect-notification 1.20.1.0.0.0 connecting within 5000\n");
  EXPECT_EQ(passed.status, 0) << passed.err;

  struct Row {
    std::string script;
    std::string error;
  };
  const std::vector<Row> rows = {
      {"subscribe PLANT1::*\nstatus PLANT1::PRESS_PLC disturbed\n"
       "expect-notification PLANT1::PRESS_PLC connecting within 300\n",
       "s.vcs:3: expect-notification PLANT1::PRESS_PLC connecting within 300: none came within the time; "
       "what arrived: "},
      // One notification is not matched twice.
      {"subscribe PLANT1::PRESS_PLC\nstatus PLANT1::PRESS_PLC disturbed\n"
       "expect-notification PLANT1::PRESS_PLC disturbed within 5000\n"
       "expect-notification PLANT1::PRESS_PLC disturbed within 200\n",
       "s.vcs:4: expect-notification PLANT1::PRESS_PLC disturbed within 200: none came within the time; "
       "no notification arrived"},
      {"status PLANT1::PRESS_PLC disturbed\nexpect-notification PLANT1::PRESS_PLC disturbed within 200\n",
       "s.vcs:2: expect-notification PLANT1::PRESS_PLC disturbed within 200: no subscription is running"},
      {"status PLANT1::QUALITY_CAMERA disturbed\n", "s.vcs:1: status: PLANT1::QUALITY_CAMERA is switched off"},
      {"status PLANT1::NOTHING disturbed\n", "s.vcs:1: status: the plant has no connection PLANT1::NOTHING"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    const HostRun run = Script("--flap-period 0", row.script);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
  }
  const HostRun instead = Script("--flap-period 0", rows[0].script);
  EXPECT_TRUE(std::regex_search(instead.err, std::regex("PLANT1::PRESS_PLC connected\u2192disturbed 0x00000000")))
      << instead.err;
}

TEST_F(ListeningProgramTest, WatchPipedPrintsOneLinePerChangeAndEndsAtItsLimit) {
  const HostRun run = Host("--flap-period 100 watch PLANT1::WELD_ROBOT PLANT1::PRESS_PLC changes=3");
  ASSERT_EQ(run.status, 0) << run.err;
  int changes = 0;
  for (const std::string& line : run.Lines()) changes += line.find("PLANT1::WELD_ROBOT") != std::string::npos &&
                                                         line.find("\u2192") != std::string::npos;
  EXPECT_EQ(changes, 3) << run.out;
  EXPECT_NE(run.out.find("watch: 3 status changes in 2 connections"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\x1b"), std::string::npos) << "no screen drawing into a pipe";

  const HostRun tooFew = Host("--flap-period 0 watch PLANT1::* changes=1 within=200");
  EXPECT_EQ(tooFew.status, 1);
  EXPECT_NE(tooFew.err.find("watch: 0 of 1 status changes came within 200 ms"), std::string::npos) << tooFew.err;
  EXPECT_EQ(Host("watch").status, 2);
}

class ScenarioProgramTest : public ListeningProgramTest {
 protected:
  static std::string Source(const std::string& path) { return std::string(VCS_SOURCE_DIR) + "/" + path; }
};

TEST_F(ScenarioProgramTest, EveryExampleScenarioPasses) {
  std::string files;
  int cases = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(Source("examples/scenarios"))) {
    if (entry.path().extension() != ".scenario") continue;
    files += " " + entry.path().string();
    const std::string text = ReadAll(entry.path());
    for (std::size_t at = text.find("\ncase "); at != std::string::npos; at = text.find("\ncase ", at + 1)) ++cases;
  }
  ASSERT_GE(cases, 5);
  // A shorter flapping period than the plant's own, so that the robot's changes come sooner.
  const HostRun run = Host("--flap-period 300 test" + files);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(std::to_string(cases) + " cases: " + std::to_string(cases) + " passed, 0 failed"),
            std::string::npos)
      << run.out;
}

TEST_F(ScenarioProgramTest, EveryCaseStartsFromThePlantAsLoadedWithoutFaultsOrSubscription) {
  const fs::path file = Write("isolation.scenario",
                              "case leaves the plant changed\n"
                              "  subscribe PLANT1::PRESS_PLC\n"
                              "  disable PLANT1::PRESS_PLC\n"
                              "  address PLANT1::CONVEYOR_PLC 10.9.9.9\n"
                              "  fault status fail sticky\n"
                              "case finds it as loaded\n"
                              "  status PLANT1::PRESS_PLC\n"
                              "  expect S_OK rows=1\n"
                              "  subscribe PLANT1::PRESS_PLC\n"
                              "  expect-notification PLANT1::PRESS_PLC connected within 2000\n");
  const HostRun run = Host("--json --flap-period 0 test " + file.string());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const HostRun address = Host("--flap-period 0 test " + Write("address.scenario",
                                                                "case a\n  address PLANT1::CONVEYOR_PLC 10.9.9.9\n"
                                                                "case b\n  find PLANT1 CONVEYOR_PLC\n"
                                                                "  expect S_OK rows=1\n"
                                                                "  watch PLANT1::CONVEYOR_PLC within=1\n")
                                                              .string() +
                               " --junit " + (dir_ / "r.xml").string());
  EXPECT_EQ(address.status, 0) << address.err;
  EXPECT_NE(ReadAll(dir_ / "r.xml").find("address=192.168.10.40"), std::string::npos) << ReadAll(dir_ / "r.xml");
}

TEST_F(ScenarioProgramTest, AFailingCaseFailsTheRunAndTheSummarySaysWhere) {
  const std::string file = std::string(VCS_HOST_FIXTURES) + "/mixed_results.scenario";
  const HostRun run = Host("--flap-period 0 test " + file);
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> lines = run.Lines();
  ASSERT_EQ(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[0].rfind("PASS  " + file + ": passes <quickly> & \"quietly\"  (", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("FAIL  " + file + ": F\u00f6rderband \u5de5\u5834 waits", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("      " + file + ":9: expect-notification PLANT1::PRESS_PLC disturbed within 200: ", 0), 0u)
      << lines[2];
  EXPECT_EQ(lines[4], "      " + file + ":13: read: the request ended with 0x80118004 RT_INVALID_ARGUMENT (an expect "
                      "on the next line accepts it)");
  EXPECT_EQ(lines[5].rfind("3 cases: 1 passed, 2 failed  (", 0), 0u) << lines[5];
  EXPECT_EQ(run.err, "");

  const HostRun json = Host("--json --flap-period 0 test " + file);
  const std::vector<Json> cases = json.Events("case");
  ASSERT_EQ(cases.size(), 3u) << json.out;
  EXPECT_EQ(cases[1]["result"], "failed");
  EXPECT_EQ(cases[1]["line"], 7);
  EXPECT_EQ(json.Events("summary").at(0)["failed"], 2);
}

TEST_F(ScenarioProgramTest, AScenarioFileThatCannotBeUsedStopsEverythingBeforeItStarts) {
  const fs::path good = Write("good.scenario", "case a\n  status PLANT1::PRESS_PLC\n");
  const fs::path bad = Write("bad.scenario", "case a\n  status PLANT1::PRESS_PLC\n  at 1s wiat 10\n");
  struct Row {
    std::string arguments;
    std::string error;
  };
  const std::vector<Row> rows = {
      {"test " + good.string() + " " + bad.string(), bad.string() + ":3: unknown verb \"wiat\" (did you mean \"wait\"?)"},
      {"test " + (dir_ / "none.scenario").string(), (dir_ / "none.scenario").string() + ": cannot be opened"},
      {"test " + dir_.string(), dir_.string() + ": is a folder, not a scenario file"},
      // Options go before or after the mode.
      {"--junit " + (dir_ / "no" / "such" / "r.xml").string() + " test " + good.string(),
       "r.xml: the report cannot be written"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    const HostRun run = Host(row.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
  }
  EXPECT_EQ(Host("test").status, 2);
}

// The page for client developers quotes an example scenario: the quote is the file, and the
// file passes.
TEST_F(ScenarioProgramTest, TheScenarioExampleOfTheTestingPageIsTheFileAndPasses) {
  const std::string page = ReadAll(Source("docs/testing-clients.md"));
  const std::size_t section = page.find("\n## Scenario files\n");
  ASSERT_NE(section, std::string::npos);
  const std::string rest = page.substr(section);
  std::smatch quote;
  ASSERT_TRUE(std::regex_search(rest, quote, std::regex("`(examples/scenarios/[a-z_]+\\.scenario)`[^`]*\n```text\n([^`]*)```")))
      << "no quoted example in the section";
  EXPECT_EQ(quote[2].str(), ReadAll(Source(quote[1].str())));
  const HostRun run = Host("test " + Source(quote[1].str()));
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

}  // namespace
