#include "tests/tracing/library_call_counter.h"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

#include "host/norv_foundation.h"
#include "host/trace_library.h"

namespace HmiGfx::Testing {

namespace {

thread_local bool t_counting = false;
thread_local LibraryCalls t_calls;

void Count(std::uint32_t LibraryCalls::*counter) {
  if (t_counting) ++(t_calls.*counter);
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void* Allocate(std::size_t size) {
  Count(&LibraryCalls::allocations);
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

LibraryCallCounter::LibraryCallCounter() {
  t_calls = LibraryCalls{};
  t_counting = true;
}

LibraryCallCounter::~LibraryCallCounter() { t_counting = false; }

LibraryCalls LibraryCallCounter::Calls() const { return t_calls; }

}  // namespace HmiGfx::Testing

using HmiGfx::Testing::LibraryCalls;

extern "C" {

void trace_param_init(trace_param* param, std::uint32_t kind, const void* value) {
  HmiGfx::Testing::Count(&LibraryCalls::paramInit);
  static const auto next =
      HmiGfx::Testing::Next<void (*)(trace_param*, std::uint32_t, const void*)>("trace_param_init");
  next(param, kind, value);
}

char* trace_param_format(const char* format, std::uint64_t reserved, std::uint8_t count, const trace_param* params) {
  HmiGfx::Testing::Count(&LibraryCalls::paramFormat);
  static const auto next =
      HmiGfx::Testing::Next<char* (*)(const char*, std::uint64_t, std::uint8_t, const trace_param*)>(
          "trace_param_format");
  return next(format, reserved, count, params);
}

std::int32_t trace_engine_write(trace_engine_handle handle, std::uint64_t context, std::uint32_t line,
                                std::uint32_t mask, const char* text, std::uint64_t reserved, std::uint8_t count,
                                const trace_param* params) {
  HmiGfx::Testing::Count(&LibraryCalls::engineWrite);
  static const auto next = HmiGfx::Testing::Next<std::int32_t (*)(
      trace_engine_handle, std::uint64_t, std::uint32_t, std::uint32_t, const char*, std::uint64_t, std::uint8_t,
      const trace_param*)>("trace_engine_write");
  return next(handle, context, line, mask, text, reserved, count, params);
}

char* trace_string_wide_to_narrow(const wchar_t* text) {
  HmiGfx::Testing::Count(&LibraryCalls::wideToNarrow);
  static const auto next = HmiGfx::Testing::Next<char* (*)(const wchar_t*)>("trace_string_wide_to_narrow");
  return next(text);
}

CFRESULT NorvGetThreadContext(ICfUnknown** context) {
  HmiGfx::Testing::Count(&LibraryCalls::threadContext);
  static const auto next = HmiGfx::Testing::Next<CFRESULT (*)(ICfUnknown**)>("NorvGetThreadContext");
  return next(context);
}

}  // extern "C"

// Plain and non-throwing new and their deletes, so that every pair stays matched.
void* operator new(std::size_t size) {
  if (void* p = HmiGfx::Testing::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return HmiGfx::Testing::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return HmiGfx::Testing::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
