/*
 * Names threads through the pthread extensions and takes the id from the kernel, which is not the
 * pthread_t that pthread_self returns.
 */
#include "platform/os/thread_identity.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vcs_os {

void SetCurrentThreadName(const std::string& name) {
  if (!name.empty()) pthread_setname_np(pthread_self(), name.c_str());
}

std::string CurrentThreadName() {
  // Roomy enough: Linux limits a thread name to 16 bytes with its terminator.
  char name[64] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return {};
  return name;
}

std::uint64_t CurrentThreadId() { return static_cast<std::uint64_t>(::syscall(SYS_gettid)); }

}  // namespace vcs_os
