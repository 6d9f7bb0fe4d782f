// vcs-host as people and scripts use it: the built program, run with the plug-in, its
// exit status and what it prints.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct HostRun {
  int status = -1;
  std::string out;
  std::string err;

  std::vector<Json> Events() const {
    std::vector<Json> events;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) events.push_back(Json::parse(line));
    }
    return events;
  }
};

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vcs_host_test_" + std::to_string(getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

  // Runs the program with the plug-in, arguments as given (already quoted), stdin from input.
  HostRun Host(const std::string& arguments, const std::string& input = "") {
    const fs::path in = Write("stdin.txt", input);
    const std::string command = std::string("env -u VCS_TRACE ") + VCS_HOST_BINARY + " --module " + VCS_MODULE_PATH + " " +
                                arguments + " <" + in.string() + " >" + (dir_ / "out.txt").string() + " 2>" +
                                (dir_ / "err.txt").string();
    const int raw = std::system(command.c_str());
    HostRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(dir_ / "out.txt");
    run.err = ReadAll(dir_ / "err.txt");
    return run;
  }

  static std::string Fixture(const std::string& name) { return std::string(VCS_HOST_FIXTURES) + "/" + name; }

  fs::path dir_;
};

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
    EXPECT_EQ(run.err.rfind(plant.string() + ":" + row.message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const HostRun missing = Host("--plant " + (dir_ / "none.json").string() + " shell");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, (dir_ / "none.json").string() + ": cannot be opened\n");
}

TEST_F(ProgramTest, ConnectionsOfAPlantFileReadBack) {
  const HostRun run = Host("--json --plant " + Fixture("small_plant.json") + " run " + Fixture("read_small_plant.vcs"));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Json> completions;
  for (const Json& event : run.Events()) {
    if (event["event"] == "completion") completions.push_back(event);
  }
  ASSERT_EQ(completions.size(), 1u) << run.out;
  const Json& rows = completions[0]["rows"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["name"], "HALL5::LIFT_PLC");
  EXPECT_EQ(rows[0]["ref"], "5.20.7.0.0.0");
  EXPECT_EQ(rows[0]["properties"]["address"], "10.5.0.7");
  EXPECT_EQ(rows[0]["properties"]["cycle_ms"], 100);
  EXPECT_EQ(rows[0]["properties"]["status_text"], "connected");
  EXPECT_NE(rows[0]["properties"]["parameters"].get<std::string>().find("rack=1"), std::string::npos);
  EXPECT_EQ(rows[1]["name"], "HALL5::DOOR_IO");
  EXPECT_EQ(rows[1]["properties"]["type"], "Modbus TCP");
  EXPECT_EQ(rows[1]["properties"]["status_text"], "disabled");
  EXPECT_EQ(rows[2]["name"], "HALL5::LIFT_PLC");  // the REF text names the same connection
}

TEST_F(ProgramTest, ScriptOfEveryVerbGivesTheExpectedCompletions) {
  const HostRun run = Host("--json --flap-period 0 run " + Fixture("every_verb.vcs"));
  ASSERT_EQ(run.status, 0) << run.err << run.out;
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
  EXPECT_EQ(run.err, Fixture("stops_at_line_3.vcs") +
                         ":3: expect 0x80000000 CF_R_FAIL: the last request (read) ended with 0x00000000 S_OK\n");
  EXPECT_EQ(run.out.find("\"operation\":\"address\""), std::string::npos);
}

TEST_F(ProgramTest, DemoRunsToTheEndAndShowsEveryOperation) {
  const HostRun run = Host("demo");
  ASSERT_EQ(run.status, 0) << run.err;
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
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("error: unknown verb \"frobnicate\" (try help)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("error: wait: \"x\" is not a number of milliseconds"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("read: 0x00000000 S_OK, 1 row"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("11 connections in 3 systems"), std::string::npos) << run.out;
}

TEST_F(ProgramTest, WithoutAModeTheProgramSaysHowToUseIt) {
  const HostRun run = Host("");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("give a mode"), std::string::npos);
}

}  // namespace
