// The host's two text modes over one session: "run FILE" (one verb per line, stops at the
// first line that fails, naming FILE:LINE) and "shell" (reads verbs until end of input;
// a bad line is reported and the session goes on). Both run on the session's thread.
#pragma once

#include <istream>
#include <string>

#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/host_session.h"

namespace vcs_host {

// 0 when every line succeeded (or quit was reached), 1 at the first failing line, 2 when
// the file cannot be read.
int RunScript(HostSession& session, HostOutput& output, const std::string& path);
// Always 0: a shell ends cleanly at end of input or quit. interactive shows a prompt.
int RunShell(HostSession& session, HostOutput& output, std::istream& input, bool interactive);

}  // namespace vcs_host
