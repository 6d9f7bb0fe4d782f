// The process environment, changed at run time (tests and the host program).
#pragma once

#include <string>

namespace vcs_os {

// False when the system refused.
bool SetEnvironment(const std::string& name, const std::string& value);
bool UnsetEnvironment(const std::string& name);

}  // namespace vcs_os
