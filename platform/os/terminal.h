// Whether the program talks to a person at a terminal (a console on Windows).
#pragma once

namespace vcs_os {

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();

}  // namespace vcs_os
