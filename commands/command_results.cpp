/*
 * Translates a runtime failure code into the code a client receives, and traces the runtime's own
 * description of it; the two functions keep no state and do not call each other, so a caller that
 * wants both calls both.
 */
#include "commands/command_results.h"

#include "host/hmi_runtime.h"
#include "tracing/trace.h"

namespace HmiGfx {
namespace {

struct RuntimeCodeMapping {
  std::uint32_t runtimeCode;
  CFRESULT moduleCode;
};

// Searched from the top. Several runtime codes share one module code, so the mapping cannot be
// reversed: 0x80118004 and 0x80B1801F both give CF_R_INVALID_ARGUMENTS.
constexpr RuntimeCodeMapping kRuntimeCodeMappings[] = {
    {9u, kResultRuntimeGeneral},
    {0x80118004u, CF_R_INVALID_ARGUMENTS},
    {0x8011801Fu, CF_R_INVALID_ARGUMENTS},
    {0x80B18004u, CF_R_INVALID_ARGUMENTS},
    {0x80B1801Fu, CF_R_INVALID_ARGUMENTS},
    {0x80118006u, CF_R_INVALID_POINTER},
    {0x80118019u, kResultNotConnected},
};

}  // namespace

CFRESULT MapRuntimeResult(std::uint32_t runtimeCode) {
  for (const RuntimeCodeMapping& mapping : kRuntimeCodeMappings) {
    if (mapping.runtimeCode == runtimeCode) return mapping.moduleCode;
  }
  return CF_R_FAIL;
}

void TraceRuntimeFailure(const char* function, std::uint32_t runtimeCode) {
  if (!Tracing::LevelEnabled(Tracing::kLevelFailure)) return;
  // A named local keeps the text behind c_str() alive until WriteLevel has returned.
  const Hmi::CharString description = Hmi::ErrorText::getDescription(runtimeCode, false);
  Tracing::WriteLevel(Tracing::kLevelFailure, "%1: %2 ",
                      Tracing::Arg::Text(function), Tracing::Arg::Text(description.c_str()));
}

}  // namespace HmiGfx
