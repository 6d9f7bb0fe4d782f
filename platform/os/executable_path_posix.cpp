/*
 * Reads Linux's /proc/self/exe link; a failed read gives an empty path, not a filesystem
 * exception.
 */
#include "platform/os/executable_path.h"

namespace vcs_os {

std::filesystem::path ExecutablePath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

}  // namespace vcs_os
