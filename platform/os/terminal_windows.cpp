#include "platform/os/terminal.h"

#include <windows.h>

namespace vcs_os {

// A console answers GetConsoleMode; files and pipes do not.
namespace {

bool IsConsole(DWORD standardHandle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

bool StandardInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }

bool StandardOutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

}  // namespace vcs_os
