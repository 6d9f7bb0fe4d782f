// The host's check of trace settings "LEVEL[,FLAG...]" before they reach the trace library,
// which would register any new name as a flag: only the flags the module reports under are
// taken, and a mistyped one is refused with the list of known ones.
#pragma once

#include <string>
#include <vector>

namespace vcs_host {

const std::vector<std::string>& TraceFlagWords();
// "" when the flags are known (the level is the trace library's to check), else why not.
std::string CheckTraceFlags(const std::string& settings);

}  // namespace vcs_host
