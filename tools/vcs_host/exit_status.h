// The program's exit statuses, as --help and the man page state them (0: everything ran).
#pragma once

namespace vcs_host {

// A line or a case failed, or the module could not be loaded or served.
inline constexpr int kExitFailure = 1;
// Nothing could start, or go on, as asked: a usage error, a plant, script or scenario file
// that cannot be used or read, a report that cannot be written.
inline constexpr int kExitUsage = 2;

}  // namespace vcs_host
