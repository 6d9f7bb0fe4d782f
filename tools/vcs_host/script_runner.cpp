/*
 * Feeds verb lines from a script, a pipe or a person at a terminal to a LineRunner and turns the
 * outcome into an exit status. RunScript and RunPipedShell share RunLines, which numbers the lines
 * and stops at the end of input, at quit, at an unreadable line or, if asked, at the first
 * failure. RunInteractiveShell has its own loop around the line editor and ignores failures in its
 * status.
 */
#include "tools/vcs_host/script_runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/vcs_host/exit_status.h"
#include "tools/vcs_host/line_reader.h"
#include "tools/vcs_host/line_runner.h"

namespace vcs_host {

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
      // Leaves at once even when failures are tolerated, since the rest of the input cannot be
      // relied on to be lines of verbs.
      return kExitUsage;
    }
    if (read == LineRead::kError) {
      output.Error(source + ":" + std::to_string(number) + ": cannot be read (a read error before its end)");
      return kExitUsage;
    }
    if (!runner.Run(number, line, echo)) {
      failed = true;
      if (stopAtFailure) return kExitFailure;
    }
  }
  // Finish stands first so that it runs even when a line has already failed; with the operands
  // swapped, || would skip it and a failure of the last request would go unreported.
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
  // Some platforms let a folder be opened as a file and fail only on reading. An error here is
  // ignored because a missing path then fails to open below.
  if (std::filesystem::is_directory(path, ignored)) {
    output.Error(path + ": is a folder, not a script");
    return kExitUsage;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    output.Error(path + ": cannot be opened");
    return kExitUsage;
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
    // A result that is neither the end nor a line, such as a cancelled one, carries nothing out
    // and prompts again.
    if (result != LineEditor::Result::kLine) continue;
    // The editor does not go through ReadBoundedLine, so the bound is applied here; a line that is
    // too long is dropped whole and the shell goes on.
    if (line.size() > kMaxLineBytes) {
      output.Error("error: the line is longer than " + std::to_string(kMaxLineBytes) + " bytes; nothing was carried out");
      continue;
    }
    runner.Run(0, line, false);
  }
  return 0;
}

}  // namespace vcs_host
