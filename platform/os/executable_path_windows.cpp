/*
 * Both lookups end in ModulePath, which retries with a larger buffer until the name fits.
 */
#include "platform/os/executable_path.h"

#include <windows.h>

#include <vector>

namespace vcs_os {

namespace {

std::filesystem::path ModulePath(HMODULE module) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A truncated name returns the buffer size itself: 260 in the first round means retry with
    // 520.
    if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::filesystem::path ExecutablePath() { return ModulePath(nullptr); }

std::filesystem::path LibraryPathOf(const void* address) {
  HMODULE module = nullptr;
  // The module's reference count stays untouched, so no FreeLibrary is owed.
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &module)) return {};
  return ModulePath(module);
}

}  // namespace vcs_os
