// The library functions the counter counts, interposed: this program's definitions take the
// place of the libraries' own for every caller in the process, count, and forward to the
// next definition, the library's.
#include <dlfcn.h>

#include "host/norv_foundation.h"
#include "host/trace_library.h"
#include "tests/tracing/library_call_counter.h"

namespace {

// RTLD_NEXT starts the search after the object that holds this code, so the lookup skips the
// definitions below and finds the library's. A search from the beginning would find the calling
// function itself and recurse without end.
template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

using HmiGfx::Testing::LibraryCalls;

extern "C" {

// The extern "C" name must match the library's exactly, because the dynamic linker binds callers
// by name. The call is counted before it is forwarded.
void trace_param_init(trace_param* param, std::uint32_t kind, const void* value) {
  HmiGfx::Testing::CountLibraryCall(&LibraryCalls::paramInit);
  // The static local is looked up on the first call and kept. C++ makes its initialisation
  // thread-safe, so several threads may make that first call together.
  static const auto next =
      Next<void (*)(trace_param*, std::uint32_t, const void*)>("trace_param_init");
  next(param, kind, value);
}

char* trace_param_format(const char* format, std::uint64_t reserved, std::uint8_t count, const trace_param* params) {
  HmiGfx::Testing::CountLibraryCall(&LibraryCalls::paramFormat);
  static const auto next =
      Next<char* (*)(const char*, std::uint64_t, std::uint8_t, const trace_param*)>(
          "trace_param_format");
  return next(format, reserved, count, params);
}

std::int32_t trace_engine_write(trace_engine_handle handle, std::uint64_t context, std::uint32_t line,
                                std::uint32_t mask, const char* text, std::uint64_t reserved, std::uint8_t count,
                                const trace_param* params) {
  HmiGfx::Testing::CountLibraryCall(&LibraryCalls::engineWrite);
  // dlsym returns an untyped pointer, so the compiler cannot check this parameter list against the
  // library. It must change together with the signature above.
  static const auto next = Next<std::int32_t (*)(
      trace_engine_handle, std::uint64_t, std::uint32_t, std::uint32_t, const char*, std::uint64_t, std::uint8_t,
      const trace_param*)>("trace_engine_write");
  return next(handle, context, line, mask, text, reserved, count, params);
}

char* trace_string_wide_to_narrow(const wchar_t* text) {
  HmiGfx::Testing::CountLibraryCall(&LibraryCalls::wideToNarrow);
  static const auto next = Next<char* (*)(const wchar_t*)>("trace_string_wide_to_narrow");
  // The library's pointer is passed on unchanged, so callers handle the string just as they would
  // without the counter.
  return next(text);
}

CFRESULT NorvGetThreadContext(ICfUnknown** context) {
  HmiGfx::Testing::CountLibraryCall(&LibraryCalls::threadContext);
  static const auto next = Next<CFRESULT (*)(ICfUnknown**)>("NorvGetThreadContext");
  return next(context);
}

}  // extern "C"
