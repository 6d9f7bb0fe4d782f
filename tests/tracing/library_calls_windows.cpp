// The library functions the counter counts, on Windows: a DLL's functions cannot be
// interposed, but this program (with the module code linked into it) calls each imported
// function through its import slot, __imp_<name>. At start-up each slot is pointed at a
// counting function that forwards to the address the slot held.
#include <windows.h>

#include "host/norv_foundation.h"
#include "host/trace_library.h"
#include "tests/tracing/library_call_counter.h"

using HmiGfx::Testing::CountLibraryCall;
using HmiGfx::Testing::LibraryCalls;

extern "C" {
extern decltype(&trace_param_init) __imp_trace_param_init;
extern decltype(&trace_param_format) __imp_trace_param_format;
extern decltype(&trace_engine_write) __imp_trace_engine_write;
extern decltype(&trace_string_wide_to_narrow) __imp_trace_string_wide_to_narrow;
extern decltype(&NorvGetThreadContext) __imp_NorvGetThreadContext;
}

namespace {

decltype(&trace_param_init) g_paramInit;
decltype(&trace_param_format) g_paramFormat;
decltype(&trace_engine_write) g_engineWrite;
decltype(&trace_string_wide_to_narrow) g_wideToNarrow;
decltype(&NorvGetThreadContext) g_threadContext;

void CountedParamInit(trace_param* param, std::uint32_t kind, const void* value) {
  CountLibraryCall(&LibraryCalls::paramInit);
  g_paramInit(param, kind, value);
}

char* CountedParamFormat(const char* format, std::uint64_t reserved, std::uint8_t count, const trace_param* params) {
  CountLibraryCall(&LibraryCalls::paramFormat);
  return g_paramFormat(format, reserved, count, params);
}

std::int32_t CountedEngineWrite(trace_engine_handle handle, std::uint64_t context, std::uint32_t line,
                                std::uint32_t mask, const char* text, std::uint64_t reserved, std::uint8_t count,
                                const trace_param* params) {
  CountLibraryCall(&LibraryCalls::engineWrite);
  return g_engineWrite(handle, context, line, mask, text, reserved, count, params);
}

char* CountedWideToNarrow(const wchar_t* text) {
  CountLibraryCall(&LibraryCalls::wideToNarrow);
  return g_wideToNarrow(text);
}

CFRESULT CountedThreadContext(ICfUnknown** context) {
  CountLibraryCall(&LibraryCalls::threadContext);
  return g_threadContext(context);
}

// Keeps the slot's library address in *original and puts the counting function in the slot.
template <class F>
void Redirect(F& slot, F& original, F counting) {
  DWORD previous = 0;
  VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &previous);
  original = slot;
  slot = counting;
  VirtualProtect(&slot, sizeof slot, previous, &previous);
}

const bool g_redirected = [] {
  Redirect(__imp_trace_param_init, g_paramInit, &CountedParamInit);
  Redirect(__imp_trace_param_format, g_paramFormat, &CountedParamFormat);
  Redirect(__imp_trace_engine_write, g_engineWrite, &CountedEngineWrite);
  Redirect(__imp_trace_string_wide_to_narrow, g_wideToNarrow, &CountedWideToNarrow);
  Redirect(__imp_NorvGetThreadContext, g_threadContext, &CountedThreadContext);
  return true;
}();

}  // namespace
