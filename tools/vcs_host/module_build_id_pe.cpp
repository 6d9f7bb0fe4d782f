// A Windows DLL carries no GNU build-id note; --version shows no build id there.
#include "tools/vcs_host/module_build_id.h"

namespace vcs_host {

std::string ModuleBuildId(const std::string&) { return ""; }

}  // namespace vcs_host
