/*
 * Sets and removes variables through the C library; the 1 passed to setenv replaces an existing
 * value.
 */
#include "platform/os/environment.h"

#include <cstdlib>

namespace vcs_os {

bool SetEnvironment(const std::string& name, const std::string& value) {
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool UnsetEnvironment(const std::string& name) { return unsetenv(name.c_str()) == 0; }

}  // namespace vcs_os
