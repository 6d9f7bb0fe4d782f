#include "tools/vcs_host/thread_role.h"

#include <pthread.h>

#include <cstring>

namespace vcs_host {

std::string CurrentThreadRole(std::thread::id caller) {
  if (std::this_thread::get_id() == caller) return "caller";
  char name[32] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && std::strcmp(name, "ConnectionTread") == 0) {
    return "worker";
  }
  return "runtime";
}

}  // namespace vcs_host
