// vcs-host as people and scripts use it: the built program, run with the plug-in, its
// exit status and what it prints.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The outcome of one program run: the status stays -1 until a run sets it, and both output streams
// are held as complete text, so a later run in the same test cannot change an earlier result.
struct HostRun {
  int status = -1;
  std::string out;
  std::string err;

  // Reads stdout as one JSON document per line, so it suits only runs given --json. A line that is
  // not JSON makes parse throw, which GoogleTest reports as a failure of the test. Each call
  // parses afresh and returns a new vector, so iterators from two calls must not be mixed.
  std::vector<Json> Events() const {
    std::vector<Json> events;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) events.push_back(Json::parse(line));
    }
    return events;
  }
};

// A file that cannot be opened yields an empty string rather than an error, so a caller that
// depends on the content has to check for emptiness itself.
std::string ReadAll(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Gives each test its own folder and the means to run the built program in it. The binary, module
// and fixture paths are macros that must be defined when this file is compiled.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests apart when several test processes run
    // at the same time on one machine.
    dir_ = fs::temp_directory_path() / ("vcs_host_test_" + std::to_string(getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a program run. Writing to a name again replaces the old
    // content.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

  // Runs the program with the plug-in, arguments as given (already quoted), stdin from input,
  // environment settings ("NAME=VALUE ...") added.
  HostRun Host(const std::string& arguments, const std::string& input = "", const std::string& environment = "") {
    // With the default empty input the program sees end of input at once instead of waiting on the
    // terminal of whoever runs the tests.
    const fs::path in = Write("stdin.txt", input);
    // env first removes a VCS_TRACE inherited from the developer's shell and then applies the
    // settings of the test, so a test can still set VCS_TRACE itself. The output files are
    // truncated by the redirections on each run, which is why they are read back before Host
    // returns.
    const std::string command = std::string("env -u VCS_TRACE ") + environment + " " + VCS_HOST_BINARY + " --module " + VCS_MODULE_PATH + " " +
                                arguments + " <" + in.string() + " >" + (dir_ / "out.txt").string() + " 2>" +
                                (dir_ / "err.txt").string();
    const int raw = std::system(command.c_str());
    HostRun run;
    // std::system returns a wait status, not an exit code, so it has to be unpacked. A shell ended
    // by a signal gives -1, and a shell that outlives its killed child reports 128 plus the signal
    // number, such as 139 for a segmentation fault. The tests expect 0, 1 or 2, so a crash fails
    // them either way.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(dir_ / "out.txt");
    run.err = ReadAll(dir_ / "err.txt");
    return run;
  }

  static std::string Fixture(const std::string& name) { return std::string(VCS_HOST_FIXTURES) + "/" + name; }

  fs::path dir_;
};

// Each broken plant must end the run with status 2, a message that starts with the file's path,
// and nothing on stdout. The empty stdout is what shows that no line of the script was run.
TEST_F(ProgramTest, BrokenPlantFilesAreRefusedBeforeAnythingStarts) {
  struct Row {
    std::string text;
    std::string message;  // after "<file>: "
  };
  const std::vector<Row> rows = {
      {"{\"systems\": [", "2:1: malformed JSON: syntax error while parsing value"},
      {R"({"systems": [{"id": 1, "name": "S"}], "connections": [{"system": "S", "name": "P", "rak": "0"}]})",
       " /connections/0/rak: unknown field \"rak\""},
      {R"({"systems": [{"id": 1, "name": "S"}],
           "connections": [{"system": "S", "name": "P"}, {"system": "S", "name": "P"}]})",
       " /connections/1/name: duplicate connection name \"S::P\""},
      {R"({"systems": [{"id": "1", "name": "S"}], "connections": []})",
       " /systems/0/id: expected an unsigned 32-bit number, found a string"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const fs::path plant = Write("plant.json", row.text + "\n");
    const HostRun run = Host("--plant " + plant.string() + " run " + Fixture("read_small_plant.vcs"));
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 can only match at the very start, so this checks that stderr begins
    // with the file and message. Text after the expected part is allowed.
    EXPECT_EQ(run.err.rfind(plant.string() + ":" + row.message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const HostRun missing = Host("--plant " + (dir_ / "none.json").string() + " shell");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, (dir_ / "none.json").string() + ": cannot be opened\n");
}

TEST_F(ProgramTest, ConnectionsOfAPlantFileReadBack) {
  const HostRun run = Host("--json --plant " + Fixture("small_plant.json") + " run " + Fixture("read_small_plant.vcs"));
  // Stops here on a failed run and shows its stderr, since the checks below index into events that
  // such a run may not have produced.
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Json> completions;
  for (const Json& event : run.Events()) {
    if (event["event"] == "completion") completions.push_back(event);
  }
  ASSERT_EQ(completions.size(), 1u) << run.out;
  const Json& rows = completions[0]["rows"];
  // This has to be an ASSERT: rows is const, and indexing a const JSON array past its end is
  // undefined behaviour in nlohmann::json, not an exception.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["name"], "HALL5::LIFT_PLC");
  EXPECT_EQ(rows[0]["ref"], "5.20.7.0.0.0");
  EXPECT_EQ(rows[0]["properties"]["address"], "10.5.0.7");
  EXPECT_EQ(rows[0]["properties"]["cycle_ms"], 100);
  EXPECT_EQ(rows[0]["properties"]["status_text"], "connected");
  // Parameter values come back as strings, while cycle_ms above is compared as a number.
  EXPECT_EQ(rows[0]["properties"]["parameters"]["rack"], "1");
  EXPECT_EQ(rows[1]["name"], "HALL5::DOOR_IO");
  EXPECT_EQ(rows[1]["properties"]["type"], "Modbus TCP");
  EXPECT_EQ(rows[1]["properties"]["status_text"], "disabled");
  EXPECT_EQ(rows[2]["name"], "HALL5::LIFT_PLC");  // the REF text names the same connection
}

TEST_F(ProgramTest, ScriptOfEveryVerbGivesTheExpectedCompletions) {
  const HostRun run = Host("--json --flap-period 0 run " + Fixture("every_verb.vcs"));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  // Only the presence of each operation is checked, not its order or count, so the script may use
  // a verb several times.
  std::vector<std::string> operations;
  bool notified = false;
  bool plant = false;
  for (const Json& event : run.Events()) {
    if (event["event"] == "completion") operations.push_back(event["operation"]);
    if (event["event"] == "notification") notified = true;
    if (event["event"] == "plant") plant = true;
  }
  EXPECT_TRUE(notified);
  EXPECT_TRUE(plant);
  for (const std::string operation : {"read", "find", "status", "enable", "disable", "address", "params"}) {
    EXPECT_NE(std::find(operations.begin(), operations.end(), operation), operations.end()) << operation;
  }
  EXPECT_EQ(run.out.find("never reached"), std::string::npos);
}

TEST_F(ProgramTest, AFailingLineStopsTheRunWithItsNumber) {
  const HostRun run = Host("--json run " + Fixture("stops_at_line_3.vcs"));
  EXPECT_EQ(run.status, 1);
  // The whole of stderr is parsed as one JSON document, so a second message after the error would
  // make parse throw and fail the test. The text names the script, the line, the code expected and
  // the code that the last request really ended with.
  EXPECT_EQ(Json::parse(run.err)["text"], Fixture("stops_at_line_3.vcs") +
                         ":3: expect 0x80000000 CF_R_FAIL: the last request (read) ended with 0x00000000 S_OK");
  // Searches the raw output for the compact spelling of the field, without a space after the
  // colon. If the JSON were printed with spaces, this check would pass without proving anything.
  EXPECT_EQ(run.out.find("\"operation\":\"address\""), std::string::npos);
}

TEST_F(ProgramTest, DemoRunsToTheEndAndShowsEveryOperation) {
  const HostRun run = Host("demo");
  ASSERT_EQ(run.status, 0) << run.err;
  // Several of these are failures that the tour brings about on purpose, such as the
  // CF_R_INVALID_ARGUMENTS answer to address. They belong on stdout as part of the show, so the
  // exit status is still 0 and stderr must hold no "error:".
  for (const std::string shown :
       {"read: 0x00000000 S_OK", "find: 0x00000000 S_OK", "status: 0x00000000 S_OK", "enable: 0x00000000 S_OK",
        "disable: 0x00000000 S_OK", "address: 0x00000000 S_OK", "params: 0x00000000 S_OK", "notification: ",
        "add: the call returned 0x00000000", "remove: the call returned 0x00000000",
        "unsubscribe: the call returned 0x00000000", "check read-not-array: the call returned 0x80000004",
        "address: 0x80000004 CF_R_INVALID_ARGUMENTS", "0x8000001C NAME_NOT_RESOLVED", "RT_UNKNOWN_OBJECT",
        "read: 0x80118004 RT_INVALID_ARGUMENT", "0x80000006 CF_R_INVALID_POINTER", "The tour is over."}) {
    EXPECT_NE(run.out.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, ShellReportsAnUnknownVerbAndEndsAtEndOfInput) {
  const HostRun run = Host("--flap-period 0 shell", "frobnicate now\nread PLANT1::PRESS_PLC\nwait x\nplant\n");
  EXPECT_EQ(run.status, 1);  // a piped shell goes on after a failed line, and says so at the end
  EXPECT_NE(run.err.find("error: unknown verb \"frobnicate\" (try help)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("error: wait: \"x\" is not a number of milliseconds"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("read: 0x00000000 S_OK, 1 row"), std::string::npos) << run.out;
  // No --plant is given, so these counts belong to the built-in plant and change whenever a
  // connection or system is added to it.
  EXPECT_NE(run.out.find("11 connections in 3 systems"), std::string::npos) << run.out;
}

TEST_F(ProgramTest, HostileInputsEndWithAMessageNeverACrash) {
  struct Row {
    std::string arguments;  // {dir} is the test's folder
    std::string script;     // written to {dir}/s.vcs
    int status;
    std::string message;  // a part of stderr
  };
  const std::string plant = "--plant {dir}/p.json run {dir}/s.vcs";
  // Status 2 goes with options or sources that are refused, and status 1 with a script line that
  // fails. /dev/zero has no end, so the limits must take effect while reading. The line with a NUL
  // is built with its length, 25, because a string made from the bare literal would end at the NUL
  // and lose the part under test.
  const std::vector<Row> rows = {
      {"--plant /dev/zero run {dir}/s.vcs", "plant\n", 2, "/dev/zero: larger than 64 MiB"},
      {"--plant {dir} run {dir}/s.vcs", "plant\n", 2, ": is a folder"},
      {"run {dir}", "", 2, ": is a folder, not a script"},
      {"run /dev/zero", "", 2, "/dev/zero:1: longer than 65536 bytes"},
      {"--timeout 0 run {dir}/s.vcs", "plant\n", 2, "--timeout: Value 0 not in range 1 to 3600000"},
      {"--flap-period 99999999999 run {dir}/s.vcs", "plant\n", 2, "--flap-period"},
      {"run {dir}/s.vcs", "fault read parts parts=100000000\nread PLANT1::PRESS_PLC\n", 1,
       "s.vcs:1: fault: \"parts=100000000\" does not hold a number of parts from 1 to 1000"},
      {"run {dir}/s.vcs", std::string("read PLANT1::PRESS_PLC\0X\n", 25), 1, "s.vcs:1: the line holds a control character"},
      {"--trace 5,CALLCHEKS run {dir}/s.vcs", "plant\n", 2, "known flags: CALLCHECKS"},
      {"run /proc/self/mem", "", 2, "/proc/self/mem:1: cannot be read"},  // a read error, not the end
  };
  for (const Row& row : rows) {
    std::string arguments = row.arguments;
    // Replaces each placeholder, since a row may name the folder twice. The 5 is the length of
    // "{dir}", and the loop ends because the folder's path does not contain that text itself.
    for (std::size_t at; (at = arguments.find("{dir}")) != std::string::npos;) arguments.replace(at, 5, dir_.string());
    SCOPED_TRACE(arguments);
    Write("s.vcs", row.script);
    const HostRun run = Host("--flap-period 0 " + arguments);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
  }
  // The environment's trace settings are checked as --trace's are.
  Write("s.vcs", "plant\n");
  // The setting comes after env's removal of VCS_TRACE, so it reaches the program. The message has
  // to name the variable as its source, not the --trace option.
  const HostRun traced = Host("run " + (dir_ / "s.vcs").string(), "", "VCS_TRACE=5,--trace");
  EXPECT_EQ(traced.status, 2);
  EXPECT_NE(traced.err.find("VCS_TRACE=5,--trace: unknown trace flag \"--trace\"; known flags: CALLCHECKS"),
            std::string::npos)
      << traced.err;
  // The counterpart with a known flag: it shows that the refusal above is due to the flag's name
  // and not to the variable being set at all.
  EXPECT_EQ(Host("run " + (dir_ / "s.vcs").string(), "", "VCS_TRACE=5,CALLCHECKS").status, 0);
  // Plant files whose names would act on the terminal, or lose a part at a NUL.
  const fs::path control = Write("control.json", R"({"systems":[{"id":1,"name":"S\n\u001b[31mRED"}],"connections":[]})");
  const HostRun refused = Host("--plant " + control.string() + " run " + Fixture("read_small_plant.vcs"));
  EXPECT_EQ(refused.status, 2);
  // The refusal quotes the name, so it could itself send the sequence to the terminal. The raw
  // escape byte must be absent, and the name must appear with \n and \e written out.
  EXPECT_EQ(refused.err.find('\x1b'), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("/systems/0/name: \"S\\n\\e[31mRED\" holds a control character"), std::string::npos)
      << refused.err;
}

// Fixes when a script line counts as failed: when the request fails, or when a row of a successful
// request fails, unless an expect on the next verb line accepts the outcome.
TEST_F(ProgramTest, ScriptsFailWhereARequestFailed) {
  struct Row {
    std::string options;
    std::string script;
    int status;
    std::string message;     // stderr, after "<file>:"; "" for none
    std::string notReached;  // stdout must not show it
  };
  const std::vector<Row> rows = {
      {"", "read PLANT1::PRESS_PLC\nfault read fail\nread PLANT1::PRESS_PLC\nplant\n", 1,
       "3: read: the request ended with 0x80118004 RT_INVALID_ARGUMENT (an expect on the next line accepts it)\n",
       "connections in"},
      {"", "fault read fail\nread PLANT1::PRESS_PLC\n# an expect on the next verb line checks it\n"
           "expect RT_INVALID_ARGUMENT\nplant\n", 0, "", ""},
      {"", "fault read fail\nread PLANT1::PRESS_PLC\n", 1, "2: read: the request ended with 0x80118004", ""},
      {"--keep-going", "fault read fail\nread PLANT1::PRESS_PLC\nplant\n", 1, "2: read: the request ended", ""},
      {"", "read PLANT1::PRESS_PLC # the press, which is known\nexpect S_OK rows=1 # one row\n", 0, "", ""},
      {"", "find NO_SUCH_SYSTEM *\nplant\n", 1, "1: find: the plant has no system \"NO_SUCH_SYSTEM\", so there are no rows",
       "connections in"},
      {"", "status PLANT1::NO_SUCH_PLC\nexpect NAME_NOT_RESOLVED rows=0\n", 0, "", ""},
      {"", "find PLANT1:: UTILITIES *\nexpect S_OK\n", 0, "", ""},  // a system by its system-source name too
      // A request that succeeds as a whole fails the line when one of its rows carries a failure.
      {"", "enable PLANT1::NO_SUCH_PLC\nplant\n", 1,
       "1: enable: the row of PLANT1::NO_SUCH_PLC ended with 0x8000001C NAME_NOT_RESOLVED", "connections in"},
      {"", "read PLANT1::PRESS_PLC PLANT1::NO_SUCH_PLC\n", 1,
       "1: read: the row of PLANT1::NO_SUCH_PLC ended with 0x8000001C NAME_NOT_RESOLVED", ""},
      {"", "params PLANT1::PRESS_PLC nokey=1\n", 1,
       "1: params: the row of PLANT1::PRESS_PLC ended with 0x80118004 RT_INVALID_ARGUMENT", ""},
      {"", "read PLANT1::NO_SUCH_PLC\nexpect S_OK\nplant\n", 0, "", ""},  // unless the next line accepts it
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    const fs::path script = Write("s.vcs", row.script);
    // The row's options are placed after the mode, whereas --flap-period stands before it, so both
    // positions are in use here.
    const HostRun run = Host("--flap-period 0 run " + row.options + " " + script.string());
    EXPECT_EQ(run.status, row.status) << run.err;
    // A row without a message demands an entirely empty stderr. Searching for an empty string
    // would succeed on any output and check nothing.
    if (row.message.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(script.string() + ":" + row.message), std::string::npos) << run.err;
    }
    // An empty text is found at position 0 of any output, so rows that have nothing to exclude
    // must skip this check or they would fail.
    if (!row.notReached.empty()) {
      EXPECT_EQ(run.out.find(row.notReached), std::string::npos) << run.out;
    }
  }
  // With --keep-going the lines after the failure still run.
  const fs::path script = Write("k.vcs", "fault read fail\nread PLANT1::PRESS_PLC\nplant\n");
  EXPECT_NE(Host("--flap-period 0 run --keep-going " + script.string()).out.find("connections in"), std::string::npos);
  // --keep-going before the mode too.
  EXPECT_NE(Host("--keep-going --flap-period 0 run " + script.string()).out.find("connections in"), std::string::npos);
  // "run -" reads the script from standard input, and stops at its failure.
  const HostRun piped = Host("--flap-period 0 run -", "plant\nfault read fail\nread PLANT1::PRESS_PLC\nstats\n");
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.err.find("stdin:3: read: the request ended with 0x80118004"), std::string::npos) << piped.err;
  EXPECT_NE(piped.out.find("> plant"), std::string::npos) << piped.out;
  EXPECT_EQ(piped.out.find("> stats"), std::string::npos) << piped.out;
  // A piped shell goes on, and ends with 1 after a failed line.
  const HostRun shell = Host("--flap-period 0 shell", "fault read fail\nread PLANT1::PRESS_PLC\nplant\n");
  EXPECT_EQ(shell.status, 1);
  EXPECT_NE(shell.out.find("connections in"), std::string::npos);
  EXPECT_NE(shell.out.find("note: the runtime played the fault set for read"), std::string::npos) << shell.out;
}

TEST_F(ProgramTest, VersionAndOptionsAfterTheMode) {
  const HostRun version = Host("--version");
  EXPECT_EQ(version.status, 0);
  // Anchored at the start, so the program's name and version must open the output. The module's
  // path and build id may follow anywhere after them.
  EXPECT_EQ(version.out.rfind("vcs-host ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find(std::string("module ") + VCS_MODULE_PATH + " (build id "), std::string::npos) << version.out;

  const fs::path script = Write("s.vcs", "read PLANT1::PRESS_PLC\n");
  // Both options stand after the script's path here. Events can parse the output only if --json
  // took effect in that position.
  const HostRun after = Host("run " + script.string() + " --json --flap-period 0");
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.Events().back()["event"], "completion");

  const HostRun mistyped = Host("--jsno run " + script.string());
  EXPECT_EQ(mistyped.status, 2);
  EXPECT_NE(mistyped.err.find("(did you mean \"--json\"?)"), std::string::npos) << mistyped.err;

  // A script that cannot be opened ends with 2, and with --json even this early error must be a
  // single JSON object on stderr.
  const HostRun jsonError = Host("--json run " + (dir_ / "none.vcs").string());
  EXPECT_EQ(jsonError.status, 2);
  EXPECT_EQ(Json::parse(jsonError.err)["event"], "error");
}

TEST_F(ProgramTest, JsonFieldsKeepOneTypeAndCarryTimes) {
  // The subscription comes before the disable so that the change of state is notified, and the
  // wait leaves time for it to arrive. The status request names its item by reference only, one
  // with no name to give back, and the expect after it keeps its outcome from failing the script.
  const fs::path script = Write("s.vcs", "read PLANT1::PRESS_PLC PLANT1::QUALITY_CAMERA\nsubscribe PLANT1::PRESS_PLC\n"
                                         "disable PLANT1::PRESS_PLC\nwait 100\nstatus 1.20.999.0.0.0\nexpect S_OK\n");
  const HostRun run = Host("--json --flap-period 0 run " + script.string());
  ASSERT_EQ(run.status, 0) << run.err;
  bool read = false;
  bool notified = false;
  // Every event has its time; a call and what answers it carry the same request number and
  // the line of the script that made it.
  // (A subscription's first notification may come before its call returns.)
  std::map<int, int> lineOfRequest;
  std::map<std::string, int> lineOfOperation;
  // The calls are collected in a pass of their own because a notification can stand before its
  // call in the output. With a single pass, its request number would not be known yet.
  for (const Json& event : run.Events()) {
    EXPECT_TRUE(event.contains("time") && event["time"].is_string()) << event;
    if (event["event"] == "call" && event.contains("request")) lineOfRequest[event["request"].get<int>()] = event["line"].get<int>();
  }
  for (const Json& event : run.Events()) {
    if (event["event"] != "completion" && event["event"] != "notification") continue;
    ASSERT_TRUE(event.contains("request") && lineOfRequest.count(event["request"].get<int>())) << event;
    EXPECT_EQ(event["line"], lineOfRequest[event["request"].get<int>()]) << event;
    lineOfOperation[event["operation"].get<std::string>()] = event["line"].get<int>();
  }
  EXPECT_EQ(lineOfOperation, (std::map<std::string, int>{{"read", 1}, {"subscribe", 2}, {"disable", 3}, {"status", 5}}));
  // Kept in one variable because Events returns a new vector on each call, and the begin, the end
  // and the iterator found must belong to the same one.
  const std::vector<Json> events = run.Events();
  const auto status = std::find_if(events.begin(), events.end(), [](const Json& event) {
    return event["event"] == "completion" && event["operation"] == "status";
  });
  ASSERT_NE(status, events.end());
  EXPECT_TRUE((*status)["rows"][0]["name"].is_null()) << *status;  // the runtime gave no name back
  for (const Json& event : run.Events()) {
    if (event["event"] == "notification") {
      notified = true;
      EXPECT_TRUE(event["time"].is_string());
      EXPECT_FALSE(event.contains("duration_ms"));  // a notification answers no request
    }
    if (event["event"] != "completion" || event["operation"] != "read") continue;
    read = true;
    EXPECT_TRUE(event["time"].is_string());
    // The length pins the format: 10 for the date, 1 for the T, 12 for the time with milliseconds
    // and 6 for the offset make 29. Writing UTC as "Z" would give 24 and fail.
    EXPECT_EQ(event["time"].get<std::string>().size(), 29u) << event["time"];  // 2026-12-24T14:03:07.412+01:00
    EXPECT_TRUE(event["duration_ms"].is_number());
    // The types must be the same in each row, whatever kind of connection it describes, so that a
    // reader of the JSON need not handle two forms of one field. That is why the script reads two
    // different connections.
    for (const Json& row : event["rows"]) {
      EXPECT_TRUE(row["properties"]["enabled"].is_boolean()) << row;
      EXPECT_TRUE(row["properties"]["parameters"].is_object()) << row;
      EXPECT_TRUE(row["properties"]["cycle_ms"].is_number()) << row;
    }
  }
  EXPECT_TRUE(read);
  EXPECT_TRUE(notified);
}

TEST_F(ProgramTest, JournalShowsTheRuntimeCallsOfTheLastRequestAndStatsSumThemUp) {
  // The status request comes first so that the journal has something to leave out. The journal is
  // taken before the second read, and stats after it, so the journal shows one ReadDetails and the
  // stats count two.
  const fs::path script = Write("s.vcs", "status PLANT1::PRESS_PLC\nfault read late delay=30\nread PLANT1::PRESS_PLC\n"
                                         "expect S_OK\njournal\nread 1.20.1.0.0.0\nstats\n");
  const HostRun run = Host("--json --flap-period 0 run " + script.string());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Json> journals;
  std::vector<Json> stats;
  for (const Json& event : run.Events()) {
    if (event["event"] == "journal") journals.push_back(event);
    if (event["event"] == "stats") stats.push_back(event);
  }
  ASSERT_EQ(journals.size(), 1u);
  // The read's calls only: the name lookup and the late read, with their latency.
  std::vector<std::string> operations;
  for (const Json& call : journals[0]["calls"]) operations.push_back(call["operation"]);
  // The order is part of the check: the name must be resolved before the details can be read by
  // reference. Calls left over from the status request would make the list longer and fail here.
  EXPECT_EQ(operations, (std::vector<std::string>{"GetNameInterface", "LookupIdsByName", "GetConnectionInterface",
                                                  "ReadDetails"}))
      << journals[0];
  const Json& read = journals[0]["calls"].back();
  // The script gave a name, yet the runtime call carries the reference that the lookup returned
  // for it. The second read uses the same reference directly.
  EXPECT_EQ(read["arguments"], "1.20.1.0.0.0");
  EXPECT_EQ(read["result_name"], "S_OK");
  // The fault delays the read by 30 ms, so the measured latency can be longer but not shorter. No
  // upper limit is checked, as a busy machine may add any amount.
  EXPECT_GE(read["latency_ms"].get<double>(), 30.0);
  ASSERT_EQ(stats.size(), 1u);
  // Without this flag the test would pass if the stats had no entry for ReadDetails, since the
  // loop would then check nothing.
  bool readCounted = false;
  for (const Json& operation : stats[0]["operations"]) {
    if (operation["operation"] != "ReadDetails") continue;
    readCounted = true;
    EXPECT_EQ(operation["calls"], 2);
    EXPECT_GE(operation["max_ms"].get<double>(), 30.0);
    EXPECT_LE(operation["p50_ms"].get<double>(), operation["max_ms"].get<double>());
  }
  EXPECT_TRUE(readCounted) << stats[0];
}

TEST_F(ProgramTest, APlantFileIsHonouredByPrintPlantAndTheTour) {
  const HostRun printed = Host("--print-plant --plant " + Fixture("small_plant.json"));
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.out.find("\"LIFT_PLC\""), std::string::npos) << printed.out;
  // What is printed reads back as the same plant.
  const fs::path copy = Write("copy.json", printed.out);
  // The printed text is fed back and printed again, and both texts must agree to the byte, so
  // order and formatting must be stable too.
  EXPECT_EQ(Host("--print-plant --plant " + copy.string()).out, printed.out);

  // The tour uses connections by name, so a plant without them is refused at the start, with
  // status 2 and no output, instead of failing part of the way through.
  const HostRun tour = Host("--plant " + Fixture("small_plant.json") + " demo");
  EXPECT_EQ(tour.status, 2);
  EXPECT_NE(tour.err.find("the tour needs the connections of the built-in plant; missing: PLANT1::PRESS_PLC"),
            std::string::npos)
      << tour.err;
  EXPECT_EQ(tour.out, "");
}

// The man page is what a user reads without the sources: no path of the machine that built it,
// and what a user looks up there.
TEST_F(ProgramTest, ManPageListsWhatUsersLookUpAndNoBuildPath) {
#ifndef VCS_MAN_PAGE
  GTEST_SKIP() << "no man page in this build (help2man missing)";
#else
  const std::string page = ReadAll(VCS_MAN_PAGE);
  ASSERT_FALSE(page.empty());
  std::string text = page;  // as it reads: roff writes "-" as "\-"
  // Removes the backslash and keeps the dash, so "a\-b" becomes "a-b". Without this, a build path
  // containing a dash would not be recognised in the page. Each pass removes one pair, so the loop
  // ends.
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  const std::string paths = VCS_BUILD_PATHS;  // "SOURCE|BUILD"
  const std::vector<std::string> buildPaths = {paths.substr(0, paths.find('|')), paths.substr(paths.find('|') + 1)};
  for (const std::string& path : buildPaths) {
    EXPECT_EQ(text.find(path), std::string::npos) << path;
  }
  // These are searched in the unchanged page, not in the cleaned text, so option names are spelled
  // here with roff's backslashes.
  for (const std::string shown : {"\\-\\-keep\\-going", "VCS_WAIT_LIMIT_MS", "VCS_MODULE", ".SH \"EXIT STATUS\"",
                                   ".SH FILES", "vcs-host/history", "subscribe ITEM", "expect CODE", "fault OPERATION"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
#endif
}

TEST_F(ProgramTest, WithoutAModeTheProgramSaysHowToUseIt) {
  const HostRun run = Host("");
  // Naming no mode is a usage error with status 2, like a mistyped option, and not a successful
  // run that does nothing.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("give a mode"), std::string::npos);
}

}  // namespace
