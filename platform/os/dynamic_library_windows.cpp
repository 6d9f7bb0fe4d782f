/*
 * Wraps LoadLibraryW, GetProcAddress and FreeLibrary, converting the UTF-8 path to wide text on
 * the way in and the system's message to UTF-8 on the way out. A null handle_ means closed or
 * kept, and Symbol and Close both test for it.
 */
#include "platform/os/dynamic_library.h"

#include <windows.h>

#include "platform/os/wide_text.h"

namespace vcs_os {

namespace {

std::string LastErrorText() {
  // Read first, because the calls below can overwrite the thread's last error.
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast and the
  // LocalFree below.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string result = length != 0 ? ToUtf8(std::wstring(text, length)) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ')) result.pop_back();
  // Code 126 without a message gives "LoadLibraryW failed (error 126)"; a message follows the code
  // after a colon.
  return "LoadLibraryW failed (error " + std::to_string(code) + (result.empty() ? "" : ": " + result) + ")";
}

}  // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string* error) {
  HMODULE handle = LoadLibraryW(FromUtf8(path).c_str());
  if (handle == nullptr) {
    *error = LastErrorText();
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(reinterpret_cast<void*>(handle)));
}

DynamicLibrary::~DynamicLibrary() { Close(); }

void* DynamicLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

bool DynamicLibrary::Close() {
  if (handle_ == nullptr) return true;
  const bool closed = FreeLibrary(static_cast<HMODULE>(handle_)) != 0;
  handle_ = nullptr;
  return closed;
}

}  // namespace vcs_os
