// How one scenario case went: what the summary, the JSON events and the JUnit report tell.
// Plain data.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vcs_host {

struct CaseResult {
  enum class Outcome { kPassed, kFailed, kNotRun };
  std::string file;  // the scenario file's path
  std::string name;
  int line = 0;      // of its "case" line
  Outcome outcome = Outcome::kPassed;
  std::string failure;  // "FILE:LINE: what went wrong"; why it did not run
  std::string output;   // what the case printed
  std::chrono::microseconds duration{0};
  std::chrono::system_clock::time_point started{};
};

}  // namespace vcs_host
