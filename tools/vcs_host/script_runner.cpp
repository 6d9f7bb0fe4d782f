#include "tools/vcs_host/script_runner.h"

#include <filesystem>
#include <fstream>

#include "tools/vcs_host/line_reader.h"
#include "tools/vcs_host/line_runner.h"

namespace vcs_host {

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUnreadable = 2;

}  // namespace

int RunScript(HostSession& session, HostOutput& output, const std::string& path, bool keepGoing) {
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
  bool failed = false;
  std::string line;
  for (int number = 1;; ++number) {
    const LineRead read = ReadBoundedLine(file, &line);
    if (read == LineRead::kEnd) break;
    if (read == LineRead::kTooLong) {
      output.Error(path + ":" + std::to_string(number) + ": longer than " + std::to_string(kMaxLineBytes) +
                   " bytes (is it a script?)");
      return kExitUnreadable;
    }
    if (!runner.Run(number, line, true)) {
      failed = true;
      if (!keepGoing) return kExitFailure;
    }
    if (session.QuitRequested()) break;
  }
  failed = !runner.Finish() || failed;
  return failed ? kExitFailure : 0;
}

int RunPipedShell(HostSession& session, HostOutput& output, std::istream& input) {
  LineRunner runner(session, output, "", {false, true});
  bool failed = false;
  std::string line;
  for (int number = 1; !session.QuitRequested(); ++number) {
    const LineRead read = ReadBoundedLine(input, &line);
    if (read == LineRead::kEnd) break;
    if (read == LineRead::kTooLong) {
      output.Error("error: line " + std::to_string(number) + " is longer than " + std::to_string(kMaxLineBytes) +
                   " bytes");
      return kExitUnreadable;
    }
    failed = !runner.Run(number, line, false) || failed;
  }
  failed = !runner.Finish() || failed;
  return failed ? kExitFailure : 0;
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
    if (result == LineEditor::Result::kLine && line.size() <= kMaxLineBytes) runner.Run(0, line, false);
  }
  return 0;
}

}  // namespace vcs_host
