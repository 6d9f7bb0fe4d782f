// The failure reports that several commands make: the client's completion through
// ReportFailure together with the level-2 trace that goes with it.
#pragma once

#include <cstdint>

#include "commands/callback_channel.h"
#include "commands/command_results.h"
#include "tracing/trace.h"

namespace HmiGfx {

// Level 2 "<function>: Invalid Arguments passed".
inline void TraceInvalidArguments(const char* function) {
  Tracing::WriteLevel(Tracing::kLevelFailure, "%1: Invalid Arguments passed", Tracing::Arg::Text(function));
}

// CF_R_INVALID_ARGUMENTS to the client, traced as invalid arguments.
template <class TTraits>
void ReportInvalidArguments(const CCallbackChannel<TTraits>& channel, const char* function) {
  channel.ReportFailure(CF_R_INVALID_ARGUMENTS);
  TraceInvalidArguments(function);
}

// A runtime call's failure: the mapped code to the client, the runtime's description of the
// code as it was returned in the trace.
template <class TTraits>
void ReportRuntimeFailure(const CCallbackChannel<TTraits>& channel, const char* function, std::uint32_t runtimeCode) {
  channel.ReportFailure(MapRuntimeResult(runtimeCode));
  TraceRuntimeFailure(function, runtimeCode);
}

}  // namespace HmiGfx
