// Where the running program's file lies.
#pragma once

#include <filesystem>

namespace vcs_os {

// Empty when the system does not say.
std::filesystem::path ExecutablePath();

}  // namespace vcs_os
