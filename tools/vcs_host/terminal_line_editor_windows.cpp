// On Windows the shell has no line editor of its own: the console's line input (with its own
// editing keys and history) feeds the same reader as piped input.
#include "tools/vcs_host/line_editor.h"

namespace vcs_host {

std::unique_ptr<LineEditor> OpenTerminalEditor(LineEditorSetup) { return nullptr; }

std::string DefaultHistoryFile() { return ""; }

}  // namespace vcs_host
