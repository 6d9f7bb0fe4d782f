/*
 * Runs scenario cases one after another, collects a CaseResult for each and turns these into
 * printed lines, a summary and an optional JUnit report. For each case RunScenarios refills the
 * plant and calls RunCase, which opens a new session, diverts the output into a buffer and carries
 * out the steps through a LineRunner. Once a case leaves a request running in the module, the
 * remaining cases are recorded as not run. The diverted output is given back before a result is
 * printed, so the result line itself is not captured.
 */
#include "tools/vcs_host/scenario_runner.h"

#include <fstream>
#include <mutex>
#include <thread>

#include "tools/vcs_host/clock_text.h"
#include "tools/vcs_host/exit_status.h"
#include "tools/vcs_host/junit_report.h"
#include "tools/vcs_host/line_runner.h"
#include "tools/vcs_host/simulated_plant.h"

namespace vcs_host {

namespace {

using Clock = std::chrono::steady_clock;

// What a case prints, kept while it runs (notifications arrive on the runtime's threads).
class CapturedText {
 public:
  // Notifications can arrive while the case's own thread prints, so both append under the lock and
  // no text is torn.
  void Add(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += text;
  }
  std::string Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Moves the text out instead of copying it. RunCase calls this once, after the session is gone
    // and the output is no longer diverted.
    return std::move(text_);
  }

 private:
  std::mutex mutex_;
  std::string text_;  // guarded by mutex_
};

// Runs one case; false in *stuck when the module still holds one of its requests.
CaseResult RunCase(HmiGfx::IConnectionSource* source, const HostSession::Options& options, HostOutput& output,
                   const ScenarioFile& file, const ScenarioCase& scenario, bool* stuck) {
  CaseResult result;
  result.file = file.path;
  result.name = scenario.name;
  result.line = scenario.line;
  result.started = std::chrono::system_clock::now();
  CapturedText captured;
  // The callback refers to the local buffer, so the diversion has to be undone before this
  // function returns.
  output.Divert([&captured](const std::string& text) { captured.Add(text); });
  // Taken before the session is created: step times and the duration count from here and include
  // setting the session up.
  const Clock::time_point start = Clock::now();
  {
    HostSession session(source, output, options);
    LineRunner runner(session, output, file.path, {true, true},
                      [&result](const std::string& failure) { result.failure = failure; });
    bool ok = true;
    for (const ScenarioStep& step : scenario.steps) {
      // The wait is for a point in time, not a length, so delays do not add up. If the step before
      // ends at 1.4 s, a step at 1s runs at once and one at 2s waits 0.6 s.
      if (step.at) std::this_thread::sleep_until(start + *step.at);
      ok = runner.Run(step.line, step.verbLine, true);
      if (!ok || session.QuitRequested()) break;
    }
    // A failed request is judged by the verb line that follows it, and the last step has none, so
    // Finish settles what is still open. After a failed step it is not called and the case stays
    // failed.
    if (ok) ok = runner.Finish();
    result.outcome = ok ? CaseResult::Outcome::kPassed : CaseResult::Outcome::kFailed;
    *stuck = session.Stuck();
  }  // the session ends its subscription here, before the output is given back
  // Measured after the session's scope has closed, so the time to end the session counts as well.
  result.duration = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  output.Divert({});
  result.output = captured.Take();
  return result;
}

std::string OutcomeWord(CaseResult::Outcome outcome) {
  switch (outcome) {
    case CaseResult::Outcome::kPassed: return "passed";
    case CaseResult::Outcome::kFailed: return "failed";
    case CaseResult::Outcome::kNotRun: return "not run";
  }
  return "";
}

std::string SecondsText(std::chrono::microseconds duration) {
  char text[32];
  // Microseconds become seconds with two decimals: 1234567 gives "1.23 s".
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(duration.count()) / 1e6);
  return text;
}

void PrintResult(HostOutput& output, const CaseResult& result) {
  if (output.Json()) {
    nlohmann::ordered_json event = {{"event", "case"},   {"file", result.file},
                                    {"name", result.name}, {"line", result.line},
                                    {"result", OutcomeWord(result.outcome)},
                                    {"duration_ms", DurationMs(result.duration)}};
    if (!result.failure.empty()) event["failure"] = result.failure;
    output.Event(event);
    return;
  }
  // A case that was not run is marked FAIL here too, and its failure line tells the difference;
  // the JSON event says "not run".
  const char* mark = result.outcome == CaseResult::Outcome::kPassed ? "PASS" : "FAIL";
  output.Text(std::string(mark) + "  " + result.file + ": " + result.name + "  (" + SecondsText(result.duration) + ")");
  if (!result.failure.empty()) output.Text("      " + result.failure);
}

void PrintSummary(HostOutput& output, const std::vector<CaseResult>& results, std::chrono::microseconds took) {
  std::size_t passed = 0;
  for (const CaseResult& result : results) passed += result.outcome == CaseResult::Outcome::kPassed ? 1 : 0;
  // Whatever did not pass counts as failed, including cases not run: one passed, one failed and
  // one not run give "1 passed, 2 failed".
  const std::size_t failed = results.size() - passed;
  if (output.Json()) {
    output.Event({{"event", "summary"},
                  {"cases", results.size()},
                  {"passed", passed},
                  {"failed", failed},
                  {"duration_ms", DurationMs(took)}});
    return;
  }
  output.Text(std::to_string(results.size()) + (results.size() == 1 ? " case: " : " cases: ") + std::to_string(passed) +
              " passed, " + std::to_string(failed) + " failed  (" + SecondsText(took) + ")");
}

}  // namespace

ScenarioRun RunScenarios(HmiGfx::IConnectionSource* source, const HostSession::Options& options, HostOutput& output,
                         const PlantDefinition& plant, const std::vector<ScenarioFile>& files,
                         const std::string& junitPath) {
  std::ofstream report;
  if (!junitPath.empty()) {
    // Opened before the first case so that a bad path is reported at once and not after a long
    // run. Opening also empties a report already at that path.
    report.open(junitPath, std::ios::binary | std::ios::trunc);
    if (!report) {
      output.Error(junitPath + ": the report cannot be written");
      return {kExitUsage, false};
    }
  }
  const Clock::time_point start = Clock::now();
  ScenarioRun run;
  std::vector<CaseResult> results;
  std::string stuckCase;
  for (const ScenarioFile& file : files) {
    for (const ScenarioCase& scenario : file.cases) {
      // An empty stuckCase means that no case is stuck. This works because the scenario parser
      // refuses a case without a name.
      if (!stuckCase.empty()) {
        // The module still works on a request of an earlier case: later cases would not
        // start from a plant at rest.
        CaseResult skipped;
        skipped.file = file.path;
        skipped.name = scenario.name;
        skipped.line = scenario.line;
        skipped.outcome = CaseResult::Outcome::kNotRun;
        skipped.failure = "not run: a request of \"" + stuckCase + "\" is still running in the module";
        results.push_back(skipped);
      } else {
        // Undoes what earlier cases changed in the plant. It must come before RunCase, whose
        // session may use the plant from its first step.
        SimulatedPlant::Refill(plant);
        results.push_back(RunCase(source, options, output, file, scenario, &run.stuck));
        // From here on RunCase is not called again, so run.stuck stays true for the caller.
        if (run.stuck) stuckCase = scenario.name;
      }
      PrintResult(output, results.back());
      if (results.back().outcome != CaseResult::Outcome::kPassed) run.status = kExitFailure;
    }
  }
  PrintSummary(output, results, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start));
  if (report.is_open()) {
    report << JUnitReport(results);
    report.close();
    // Tested after close, because buffered text may reach the disk only then and a full disk would
    // show up no earlier. This status replaces that of a failed case, though the summary has
    // already been printed.
    if (!report) {
      output.Error(junitPath + ": the report cannot be written");
      run.status = kExitUsage;
    }
  }
  return run;
}

}  // namespace vcs_host
