// A scenario file: named cases, each a list of verb lines, some of them at a time after the
// case began. Checked as a whole before anything runs: every line is a valid verb, times go
// forward, and whatever waits has a limit. Pure text.
//
//   # comment
//   case a disturbed press reaches the status screen
//     subscribe PLANT1::*
//     at 1s status PLANT1::PRESS_PLC disturbed
//     expect-notification PLANT1::PRESS_PLC disturbed within 500
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vcs_host {

struct ScenarioStep {
  int line = 0;
  std::optional<std::chrono::milliseconds> at;  // from the start of the case; none: right after the step before
  std::string verbLine;
};

struct ScenarioCase {
  std::string name;
  int line = 0;
  std::vector<ScenarioStep> steps;
};

struct ScenarioFile {
  std::string path;
  std::vector<ScenarioCase> cases;
};

struct ScenarioLoad {
  std::optional<ScenarioFile> file;
  std::string error;  // "FILE:LINE: ..." or "FILE: ..."
};

inline constexpr std::chrono::milliseconds kMaxStepTime{3'600'000};

ScenarioLoad ParseScenarioText(const std::string& text, const std::string& path);
ScenarioLoad LoadScenarioFile(const std::string& path);
// "2s", "1.5s", "250ms" as milliseconds; nullopt for anything else or more than kMaxStepTime.
std::optional<std::chrono::milliseconds> ParseStepTime(const std::string& text);

}  // namespace vcs_host
