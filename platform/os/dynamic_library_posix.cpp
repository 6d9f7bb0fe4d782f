/*
 * Wraps dlopen, dlsym and dlclose; a null handle_ means closed or kept, so Symbol then finds
 * nothing and Close, which the destructor also calls, does nothing.
 */
#include "platform/os/dynamic_library.h"

#include <dlfcn.h>

namespace vcs_os {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string* error) {
  // RTLD_NOW makes unresolved symbols fail here, where the reason can be reported, and not at a
  // later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : "dlopen failed";
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() { Close(); }

void* DynamicLibrary::Symbol(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

bool DynamicLibrary::Close() {
  if (handle_ == nullptr) return true;
  const bool closed = dlclose(handle_) == 0;
  handle_ = nullptr;
  return closed;
}

}  // namespace vcs_os
