// The host's two text modes over one session: "run FILE" (one verb per line) and "shell"
// (a person at a terminal, or verbs from a pipe). Both run on the session's thread.
//
// A line fails when it is not a valid verb, when the verb could not be carried out, or when
// its request ended with a failure code, or one of its rows did, and the next verb line is
// not an expect that checks it. A script stops at its first failing line (exit 1, naming FILE:LINE and the code) unless
// keepGoing; a piped shell goes on and exits 1 if any line failed; a person's shell shows
// each failure and exits 0.
#pragma once

#include <istream>
#include <string>

#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/host_session.h"
#include "tools/vcs_host/line_editor.h"

namespace vcs_host {

// 0 when every line succeeded (or quit was reached), 1 when a line failed, 2 when the file
// cannot be read (a folder, an unreadable file, a read error, a line longer than the bound).
// path "-" is standard input.
int RunScript(HostSession& session, HostOutput& output, const std::string& path, bool keepGoing);
// Verbs from a pipe: 0, or 1 when a line failed (2 for a line longer than the bound).
int RunPipedShell(HostSession& session, HostOutput& output, std::istream& input);
// A person at a terminal, through the line editor; always 0.
int RunInteractiveShell(HostSession& session, HostOutput& output, LineEditor& editor);

}  // namespace vcs_host
