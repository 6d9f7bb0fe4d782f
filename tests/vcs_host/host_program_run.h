// Running the built vcs-host with the plug-in as scripts do: through a POSIX shell, in a folder
// of its own for the test, with what it printed and its exit status kept for the checks.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vcs_host_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// One finished run: exit status (-1 when it did not exit by itself), standard output and error.
struct HostRun {
  int status = -1;
  std::string out;
  std::string err;

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  // The JSON lines of output (--json), every one or those of one "event" kind.
  std::vector<Json> Events() const {
    std::vector<Json> events;
    for (const std::string& line : Lines()) {
      if (!line.empty()) events.push_back(Json::parse(line));
    }
    return events;
  }
  std::vector<Json> Events(const std::string& kind) const {
    std::vector<Json> events;
    for (Json& event : Events()) {
      if (event["event"] == kind) events.push_back(std::move(event));
    }
    return events;
  }
};

// A test with its own folder, removed after it, and the program started there.
class HostProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("vcs_host_" + std::to_string(getpid()) + "_" + test->test_suite_name() + "_" + test->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

  // Runs the program with the plug-in: arguments as given (already quoted), standard input from
  // input, environment settings ("NAME=VALUE ...") added. timeout ends a run that would hang.
  HostRun Host(const std::string& arguments, const std::string& input = "", const std::string& environment = "") {
    const fs::path in = Write("stdin.txt", input);
    const std::string command = "env -u VCS_TRACE " + environment + " timeout 60 " + VCS_HOST_BINARY + " --module " +
                                VCS_MODULE_PATH + " " + arguments + " <" + in.string() + " >" +
                                (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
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

}  // namespace vcs_host_test
