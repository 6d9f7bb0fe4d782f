// The trace library's C functions. Concurrent calls on one engine are allowed.
#pragma once

#include <cstdint>

#include "host/host_api.h"

using trace_engine_handle = std::uintptr_t;

inline constexpr std::uint32_t TRACE_PARAM_TEXT = 2;    // value: const char*, kept by pointer
inline constexpr std::uint32_t TRACE_PARAM_UINT32 = 5;  // value: const std::uint32_t*, copied
inline constexpr std::uint32_t TRACE_PARAM_UINT64 = 7;  // value: const std::uint64_t*, copied

// One parameter record, filled by trace_param_init.
struct trace_param {
  std::uint32_t kind;
  std::uint32_t reserved;
  union {
    const char* text;
    std::uint64_t number;
  } value;
};

extern "C" {

// Stores the engine handle and points *settings at the engine's live settings word:
// bits 0-2 the current level, bit n (4..31) the flag with index n.
HOST_API std::int32_t trace_engine_create(const char* component, const char* module, std::uint32_t options,
                                          std::uint32_t reserved, std::uint8_t enable,
                                          trace_engine_handle* handle, std::uint32_t** settings);
// The flag's index (4..31); the same name always gives the same index.
HOST_API std::uint8_t trace_engine_register_flag(trace_engine_handle handle, const char* name, std::uint8_t options);
// mask: bits 0-3 the level, plus the flag bit of a flag message. With count 0 text is written unchanged.
HOST_API std::int32_t trace_engine_write(trace_engine_handle handle, std::uint64_t context, std::uint32_t line,
                                         std::uint32_t mask, const char* text, std::uint64_t reserved,
                                         std::uint8_t count, const trace_param* params);
HOST_API std::int32_t trace_engine_destroy(trace_engine_handle handle);

HOST_API void trace_param_init(trace_param* param, std::uint32_t kind, const void* value);
HOST_API void trace_param_clear(trace_param* params, std::uint8_t count);
// %1..%9 stand for the parameters, "%n:x" for a number in hexadecimal. Each placeholder is
// substituted once. The result is released with trace_free.
HOST_API char* trace_param_format(const char* format, std::uint64_t reserved, std::uint8_t count,
                                  const trace_param* params);
HOST_API char* trace_string_wide_to_narrow(const wchar_t* text);  // released with trace_free
HOST_API void trace_free(void* pointer);

}  // extern "C"
