/*
 * Reads and writes thread descriptions through two kernel32 functions looked up at run time, so
 * the program also starts where they do not exist. There, setting a name does nothing and reading
 * one gives an empty text.
 */
#include "platform/os/thread_identity.h"

#include <windows.h>

#include "platform/os/wide_text.h"

namespace vcs_os {

namespace {

// Thread descriptions came with Windows 10 1607; older systems name no threads.
using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);

template <class Function>
Function Kernel32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

}  // namespace

void SetCurrentThreadName(const std::string& name) {
  // Looked up once, at the first call, and then shared by all threads; null is remembered too.
  static const auto set = Kernel32Function<SetDescription>("SetThreadDescription");
  if (!name.empty() && set != nullptr) set(GetCurrentThread(), FromUtf8(name).c_str());
}

std::string CurrentThreadName() {
  static const auto get = Kernel32Function<GetDescription>("GetThreadDescription");
  PWSTR description = nullptr;
  if (get == nullptr || FAILED(get(GetCurrentThread(), &description)) || description == nullptr) return {};
  std::string name = ToUtf8(description);
  // The system allocated this text for the caller, so it is freed once the UTF-8 copy exists.
  LocalFree(description);
  return name;
}

std::uint64_t CurrentThreadId() { return GetCurrentThreadId(); }

}  // namespace vcs_os
