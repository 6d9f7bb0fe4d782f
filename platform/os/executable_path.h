// Where the running program's file lies, and the file of a library loaded into it.
#pragma once

#include <filesystem>

namespace vcs_os {

// Empty when the system does not say.
std::filesystem::path ExecutablePath();
// The file of the program or library whose code or data holds address; empty when the
// system does not say.
std::filesystem::path LibraryPathOf(const void* address);

}  // namespace vcs_os
