// Result codes that the commands hand to clients besides the framework's named ones, and the
// conversion of a runtime failure code into the module's code.
#pragma once

#include <cstdint>

#include "host/cf_types.h"

namespace HmiGfx {

inline constexpr CFRESULT kResultRuntimeGeneral = 0x80000016u;  // the runtime reported code 9
inline constexpr CFRESULT kResultNotConnected = 0x80000019u;    // the runtime reported 0x80118019
// Per-item code of a name that did not resolve; the status result when the runtime gave no answer.
inline constexpr CFRESULT kResultNotFound = 0x8000001Cu;

// The one conversion of a runtime failure code into a module code; codes the table does not
// list (success included) become CF_R_FAIL.
CFRESULT MapRuntimeResult(std::uint32_t runtimeCode);

// Level 2 "<function>: <the runtime's description of code> ". The description is fetched
// only when the level is switched on.
void TraceRuntimeFailure(const char* function, std::uint32_t runtimeCode);

}  // namespace HmiGfx
