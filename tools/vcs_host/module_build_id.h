// The build id the linker wrote into a module file, for --version: it names exactly which
// build of the plug-in is loaded. ELF files here; other platforms give their own file.
#pragma once

#include <string>

namespace vcs_host {

// Lower-case hex, or "" when the file has none or cannot be read.
std::string ModuleBuildId(const std::string& path);

}  // namespace vcs_host
