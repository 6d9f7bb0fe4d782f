/*
 * Parses each line, executes its verb on the session and reports what went wrong under the line's
 * number. A request's failure code is not reported at once: Run holds it, and the next verb that
 * is no expect, or Finish, reports it. Finish must therefore follow the last line, or a failure
 * held there is lost.
 */
#include "tools/vcs_host/line_runner.h"

#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/verb_parser.h"

namespace vcs_host {

LineRunner::LineRunner(HostSession& session, HostOutput& output, std::string source, Rules rules, FailureSink sink)
    : session_(session), output_(output), source_(std::move(source)), rules_(rules), sink_(std::move(sink)) {}

bool LineRunner::Run(int number, const std::string& line, bool echo) {
  output_.SetLine(number);
  const ParsedLine parsed = ParseVerbLine(line);
  // A line with neither verb nor error succeeds and leaves a held failure in place for the next
  // verb.
  if (!parsed.verb) return parsed.error.empty() || Report(number, parsed.error);
  bool ok = true;
  if (parsed.verb->kind != VerbKind::kExpect) {
    ok = ReportUnchecked();
    if (!ok && rules_.stopAtFailure) return false;
  }
  // For an expect this drops the held failure unreported; the expect's own result counts instead.
  unchecked_.reset();
  output_.SetLine(number);  // after the report of an earlier line's failure
  if (echo) output_.Command(line);
  std::string error;
  if (!session_.Execute(*parsed.verb, &error) && error.empty()) error = parsed.verb->word + ": failed";
  if (!error.empty()) return Report(number, error);
  if (!rules_.judgeRequests) return ok;
  if (const std::optional<HostSession::Failure> failure = session_.RequestFailure()) {
    const std::string code = CodeWithName(failure->code);
    unchecked_ = Unchecked{number, parsed.verb->word + (failure->row.empty()
                                                            ? ": the request ended with " + code
                                                            : ": the row of " + failure->row + " ended with " + code)};
  }
  // Still false when the earlier request failed and the run goes on regardless.
  return ok;
}

bool LineRunner::ReportUnchecked() {
  if (!unchecked_) return true;
  // Copied and cleared before the report, so that one failure is reported once.
  const Unchecked failed = *unchecked_;
  unchecked_.reset();
  return Report(failed.number, failed.text + " (an expect on the next line accepts it)");
}

bool LineRunner::Report(int number, const std::string& error) {
  output_.SetLine(number);
  const std::string text = source_.empty() ? "error: " + error : source_ + ":" + std::to_string(number) + ": " + error;
  if (sink_) {
    sink_(text);
  } else {
    output_.Error(text);
  }
  return false;
}

}  // namespace vcs_host
