// What a message that passed its enabled test (tracing/trace.h) costs: the session lookup,
// the parameter records, the texts.
#include "tracing/trace.h"

#include <string>

#include "tracing/session_line.h"
#include "tracing/trace_message.h"

namespace HmiGfx::Tracing {

namespace {

constexpr const char* kPreconditionWithCode =
    "Precondition unsatisfied. Function: %1, Condition: %2. Will return %3";
constexpr const char* kPreconditionWithoutCode = "Precondition unsatisfied. Function: %1, Condition: %2. Will return.";

// In a session the module substitutes the parameters itself and the engine gets one
// finished line; otherwise the engine gets the format and the parameter records.
void WriteMessage(std::uint32_t mask, const char* format, std::initializer_list<Arg> args) {
  const std::uint64_t session = ThreadSessionNumber();
  if (session == 0) {
    CTraceMessage message(format, args);
    TraceEngine().Write(mask, message.Format(), message.Count(), message.Params());
    return;
  }
  std::string line;
  {
    CTraceMessage message(format, args);
    line = SessionLine(session, message.Text());
  }
  TraceEngine().Write(mask, line.c_str(), 0, nullptr);
}

}  // namespace

void Written::Level(std::uint32_t level, const char* format, std::initializer_list<Arg> args) {
  WriteMessage(LevelMask(level), format, args);
}

void Written::Wide(std::uint32_t level, const wchar_t* text) {
  if (text == nullptr) text = L"";
  const std::uint64_t session = ThreadSessionNumber();
  char* narrow = session == 0 ? trace_string_wide_to_narrow(text)
                              : trace_string_wide_to_narrow(SessionLine(session, text).c_str());
  if (narrow == nullptr) return;
  TraceEngine().Write(LevelMask(level), narrow, 0, nullptr);
  trace_free(narrow);
}

void Written::Precondition(TraceUnit unit, const char* function, const char* condition,
                           const char* returnedCodeName) {
  const std::uint32_t mask = FlagMask(kLevelTimeout, CallChecksFlags().Index(unit));
  if (returnedCodeName != nullptr) {
    WriteMessage(mask, kPreconditionWithCode, {Arg::Text(function), Arg::Text(condition), Arg::Text(returnedCodeName)});
  } else {
    WriteMessage(mask, kPreconditionWithoutCode, {Arg::Text(function), Arg::Text(condition)});
  }
}

}  // namespace HmiGfx::Tracing
