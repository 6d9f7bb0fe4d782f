/*
 * Reads the program's path from the /proc link and a library's from the dynamic loader, reporting
 * lookup errors without throwing.
 */
#include "platform/os/executable_path.h"

#include <dlfcn.h>

namespace vcs_os {

std::filesystem::path ExecutablePath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

std::filesystem::path LibraryPathOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code error;
  const auto path = std::filesystem::canonical(info.dli_fname, error);  // a relative name as loaded
  // When canonical fails, the loader's own name is returned, possibly still relative.
  return error ? std::filesystem::path(info.dli_fname) : path;
}

}  // namespace vcs_os
