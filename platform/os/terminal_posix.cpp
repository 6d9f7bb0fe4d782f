/*
 * Asks isatty about the standard descriptors; a pipe or a plain file gives false.
 */
#include "platform/os/terminal.h"

#include <unistd.h>

namespace vcs_os {

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

}  // namespace vcs_os
