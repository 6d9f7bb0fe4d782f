// The page's filter over connection names: with * or ? a pattern over the whole name
// ("PLANT1::*", "*PLC"), without them a part of the name ("weld"). Letters match in either
// case, since people type them as they remember them.
#pragma once

#include <string>

namespace vcs_host {

bool NameMatches(const std::string& pattern, const std::string& name);

}  // namespace vcs_host
