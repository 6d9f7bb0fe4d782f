/*
 * Sorts the current thread into one of three roles, comparing ids before the thread name.
 */
#include "tools/vcs_host/thread_role.h"

#include "platform/os/thread_identity.h"

namespace vcs_host {

std::string CurrentThreadRole(std::thread::id caller) {
  if (std::this_thread::get_id() == caller) return "caller";
  if (vcs_os::CurrentThreadName() == "ConnectionTread") return "worker";
  return "runtime";
}

}  // namespace vcs_host
