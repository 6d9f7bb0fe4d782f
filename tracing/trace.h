// What the module's code uses to trace. Any thread may call; nothing here takes a lock or
// fails its caller. Every function tests first, inline, whether the message is switched on:
// a switched-off message costs the load of the settings word through the engine's pointer, a
// test and a branch; the parameter records are made only behind the branch, out of line. No
// allocation, no library call. Callers whose parameters are costly to make (an error
// description) test LevelEnabled first.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "module/process_objects.h"
#include "tracing/message_mask.h"
#include "tracing/trace_unit.h"

namespace HmiGfx::Tracing {

inline constexpr std::uint32_t kLevelFailure = 2;  // failed calls, invalid arguments
inline constexpr std::uint32_t kLevelTimeout = 3;  // time-outs, errors returned by callbacks
inline constexpr std::uint32_t kLevelInfo = 5;     // client registration, plug-in obtained

// One message parameter. A text is kept by pointer and must stay valid until the call that
// writes the message returns; numbers are held by value.
struct Arg {
  enum class Kind : std::uint8_t { kText, kU32, kU64 };

  static Arg Text(const char* text) { return Arg{Kind::kText, text, 0, 0}; }
  static Arg U32(std::uint32_t value) { return Arg{Kind::kU32, nullptr, value, 0}; }
  static Arg U64(std::uint64_t value) { return Arg{Kind::kU64, nullptr, 0, value}; }

  Kind kind;
  const char* text;
  std::uint32_t u32;
  std::uint64_t u64;
};

// Whether a level message of this level would be written now.
inline bool LevelEnabled(std::uint32_t level) { return (TraceEngine().Settings() & kCurrentLevelBits) >= level; }
// Whether the unit's CALLCHECKS flag is switched on now (the current level does not matter).
inline bool CallChecksEnabled(TraceUnit unit) { return (TraceEngine().Settings() & CallChecksFlags().Bit(unit)) != 0; }

// The writing behind the enabled tests, out of line: called only when the message is on.
namespace Written {
void Level(std::uint32_t level, const char* format, std::initializer_list<Arg> args);
void Wide(std::uint32_t level, const wchar_t* text);
void Precondition(TraceUnit unit, const char* function, const char* condition, const char* returnedCodeName);
}  // namespace Written

// A level message: format with %1..%9 for the parameters (Arg values) in order; a tenth and
// later parameter is dropped. The parameter list is made only when the message is on.
template <class... TArgs>
inline void WriteLevel(std::uint32_t level, const char* format, const TArgs&... args) {
  static_assert((std::is_same_v<TArgs, Arg> && ...), "trace parameters are Arg values");
  if (LevelEnabled(level)) [[unlikely]] Written::Level(level, format, {args...});
}
// A wide message without parameters.
inline void WriteWide(std::uint32_t level, const wchar_t* text) {
  if (LevelEnabled(level)) [[unlikely]] Written::Wide(level, text);
}

// The report of the first unsatisfied precondition of function, written when the unit's
// CALLCHECKS flag is on: "... Will return <returnedCodeName>", or for an operation without a
// result (null returnedCodeName) "... Will return."
inline void ReportPrecondition(TraceUnit unit, const char* function, const char* condition,
                               const char* returnedCodeName) {
  if (CallChecksEnabled(unit)) [[unlikely]] Written::Precondition(unit, function, condition, returnedCodeName);
}

}  // namespace HmiGfx::Tracing
