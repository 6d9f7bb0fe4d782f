// With VCS_FUZZ_VERBOSE=1 the reliability programs print every call they make and every fault
// they arm on stderr, so that a failing input can be read as the session it is.
#pragma once

#include <string>

namespace fuzz_support {

bool Verbose();
void Log(const std::string& line);

}  // namespace fuzz_support
