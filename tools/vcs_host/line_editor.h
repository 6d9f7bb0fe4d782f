// The interactive shell's line editor: a prompt with line editing, history and Tab
// completion, and a way to print what arrives meanwhile (notifications) above the line being
// typed, which is then drawn again as it was. Only for a terminal on stdin and stdout; piped
// input is read without it. The terminal side lives in one file per platform.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcs_host {

class LineEditor {
 public:
  enum class Result { kLine, kCancelled, kEnd };  // a line, Ctrl-C, Ctrl-D or end of input

  // What Tab offers: the candidates for word, the words before it being lineBefore.
  using Completer = std::function<std::vector<std::string>(const std::string& lineBefore, const std::string& word)>;

  virtual ~LineEditor() = default;
  // Main thread only. A line that is not blank goes into the history.
  virtual Result ReadLine(const std::string& prompt, std::string* line) = 0;
  // Any thread: text (whole lines) printed above the line being typed, or at once while no
  // line is being read.
  virtual void PrintAbove(const std::string& text) = 0;
};

struct LineEditorSetup {
  std::string historyFile;  // "" keeps no history
  LineEditor::Completer completer;
};

// The terminal's editor; nullptr where there is none.
std::unique_ptr<LineEditor> OpenTerminalEditor(LineEditorSetup setup);

// The history file: $XDG_STATE_HOME/vcs-host/history, else ~/.local/state/vcs-host/history;
// "" when neither variable is set.
std::string DefaultHistoryFile();

}  // namespace vcs_host
