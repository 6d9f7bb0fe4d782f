// Result codes that the commands hand to clients besides the framework's named ones, and the
// conversion of a runtime failure code into the module's code.
#pragma once

#include <cstdint>

#include "host/cf_types.h"
#include "replies/runtime_result.h"

namespace HmiGfx {

inline constexpr CFRESULT kResultRuntimeGeneral = 0x80000016u;  // the runtime reported code 9
inline constexpr CFRESULT kResultNotConnected = 0x80000019u;    // the runtime reported 0x80118019
// Per-item code of a name that did not resolve; the status result when the runtime gave no answer.
inline constexpr CFRESULT kResultNotFound = 0x8000001Cu;
// What the other commands complete with when the runtime gave no answer within the wait limit.
inline constexpr CFRESULT kResultNoAnswer = CF_R_FAIL;

// The one conversion of a runtime failure code into a module code; codes the table does not
// list (success included) become CF_R_FAIL.
CFRESULT MapRuntimeResult(std::uint32_t runtimeCode);

// A runtime failure as the client receives it where the runtime's own code is passed on: a
// code with bit 31 unchanged; one without it (the runtime's 9, or a success that came
// without the service asked for) through the mapping, since unchanged it would read as success.
inline CFRESULT FailureAsGiven(std::uint32_t runtimeCode) {
  return CF_FAILED(runtimeCode) ? runtimeCode : MapRuntimeResult(runtimeCode);
}

// Level 2 "<function>: <the runtime's description of code> ". The description is fetched
// only when the level is switched on.
void TraceRuntimeFailure(const char* function, std::uint32_t runtimeCode);

}  // namespace HmiGfx
