#include "tools/vcs_host/script_runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "tools/vcs_host/line_reader.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/verb_parser.h"

namespace vcs_host {

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUnreadable = 2;

// Carries out lines one after another and says which of them failed. A request that ended
// with a failure code is held until the next verb: an expect there checks it instead.
class LineRunner {
 public:
  struct Rules {
    bool stopAtFailure = true;   // a failed request ends the run before the next verb
    bool judgeRequests = true;   // false: only errors of lines count (a person's shell)
  };

  LineRunner(HostSession& session, HostOutput& output, std::string source, Rules rules)
      : session_(session), output_(output), source_(std::move(source)), rules_(rules) {}

  // false when this line, or the request before it, failed (reported already); when the run
  // stops at failures, a verb after an unchecked failed request is not carried out.
  bool Run(int number, const std::string& line, bool echo) {
    output_.SetLine(number);
    const ParsedLine parsed = ParseVerbLine(line);
    if (!parsed.verb) return parsed.error.empty() || Report(number, parsed.error);
    bool ok = true;
    if (parsed.verb->kind != VerbKind::kExpect) {
      ok = ReportUnchecked();
      if (!ok && rules_.stopAtFailure) return false;
    }
    unchecked_.reset();
    output_.SetLine(number);  // after the report of an earlier line's failure
    if (echo) output_.Command(line);
    std::string error;
    if (!session_.Execute(*parsed.verb, &error) && error.empty()) error = parsed.verb->word + ": failed";
    if (!error.empty()) return Report(number, error);
    if (!rules_.judgeRequests) return ok;
    if (const std::optional<HostSession::Failure> failure = session_.RequestFailure()) {
      const std::string name = ResultName(failure->code);
      const std::string code = HexCode(failure->code) + (name.empty() ? "" : " " + name);
      unchecked_ = Unchecked{number, parsed.verb->word + (failure->row.empty()
                                                              ? ": the request ended with " + code
                                                              : ": the row of " + failure->row + " ended with " + code)};
    }
    return ok;
  }

  // At the end of the input: a failed request that nothing checked.
  bool Finish() { return ReportUnchecked(); }

 private:
  struct Unchecked {
    int number;
    std::string text;
  };

  bool ReportUnchecked() {
    if (!unchecked_) return true;
    const Unchecked failed = *unchecked_;
    unchecked_.reset();
    return Report(failed.number, failed.text + " (an expect on the next line accepts it)");
  }

  bool Report(int number, const std::string& error) {
    output_.SetLine(number);
    output_.Error(source_.empty() ? "error: " + error : source_ + ":" + std::to_string(number) + ": " + error);
    return false;
  }

  HostSession& session_;
  HostOutput& output_;
  const std::string source_;  // "" in a shell
  const Rules rules_;
  std::optional<Unchecked> unchecked_;
};

}  // namespace

namespace {

// The lines of a script or a pipe, carried out one by one; source names it in messages.
// echo: each line is shown before it runs (a script; a pipe's lines are already in view).
int RunLines(LineRunner& runner, HostSession& session, HostOutput& output, std::istream& input,
             const std::string& source, bool stopAtFailure, bool echo) {
  bool failed = false;
  std::string line;
  for (int number = 1; !session.QuitRequested(); ++number) {
    const LineRead read = ReadBoundedLine(input, &line);
    if (read == LineRead::kEnd) break;
    if (read == LineRead::kTooLong) {
      output.Error(source + ":" + std::to_string(number) + ": longer than " + std::to_string(kMaxLineBytes) +
                   " bytes (is it a script?)");
      return kExitUnreadable;
    }
    if (read == LineRead::kError) {
      output.Error(source + ":" + std::to_string(number) + ": cannot be read (a read error before its end)");
      return kExitUnreadable;
    }
    if (!runner.Run(number, line, echo)) {
      failed = true;
      if (stopAtFailure) return kExitFailure;
    }
  }
  failed = !runner.Finish() || failed;
  return failed ? kExitFailure : 0;
}

}  // namespace

int RunScript(HostSession& session, HostOutput& output, const std::string& path, bool keepGoing) {
  if (path == "-") {
    LineRunner runner(session, output, "stdin", {!keepGoing, true});
    return RunLines(runner, session, output, std::cin, "stdin", !keepGoing, true);
  }
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    output.Error(path + ": is a folder, not a script");
    return kExitUnreadable;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    output.Error(path + ": cannot be opened");
    return kExitUnreadable;
  }
  LineRunner runner(session, output, path, {!keepGoing, true});
  return RunLines(runner, session, output, file, path, !keepGoing, true);
}

int RunPipedShell(HostSession& session, HostOutput& output, std::istream& input) {
  LineRunner runner(session, output, "", {false, true});
  return RunLines(runner, session, output, input, "stdin", false, false);
}

int RunInteractiveShell(HostSession& session, HostOutput& output, LineEditor& editor) {
  output.Text("Type help for the verbs, Tab to complete; Ctrl-C cancels, quit or Ctrl-D leaves.");
  LineRunner runner(session, output, "", {false, false});
  std::string line;
  while (!session.QuitRequested()) {
    // What arrives while a person types is printed above the line.
    output.Divert([&editor](const std::string& text) { editor.PrintAbove(text); });
    const LineEditor::Result result = editor.ReadLine("vcs> ", &line);
    output.Divert({});
    if (result == LineEditor::Result::kEnd) break;
    if (result != LineEditor::Result::kLine) continue;
    if (line.size() > kMaxLineBytes) {
      output.Error("error: the line is longer than " + std::to_string(kMaxLineBytes) + " bytes; nothing was carried out");
      continue;
    }
    runner.Run(0, line, false);
  }
  return 0;
}

}  // namespace vcs_host
