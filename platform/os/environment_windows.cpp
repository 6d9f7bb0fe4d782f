#include "platform/os/environment.h"

#include <cstdlib>

namespace vcs_os {

// The C run time's copy of the environment, the one getenv reads; an empty value removes.
bool SetEnvironment(const std::string& name, const std::string& value) {
  return _putenv_s(name.c_str(), value.c_str()) == 0;
}

bool UnsetEnvironment(const std::string& name) { return _putenv_s(name.c_str(), "") == 0; }

}  // namespace vcs_os
