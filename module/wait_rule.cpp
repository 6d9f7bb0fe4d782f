/*
 * Turns the caller's own verdict on a wait into permission or refusal; it detects no deadlock
 * itself.
 */
#include "module/wait_rule.h"

#include <cassert>

#include "tracing/trace.h"

namespace HmiGfx {

bool MayWait(bool breaksRule, const char* function) {
  if (!breaksRule) return true;
  assert(!"a wait for a thread that may be waiting for the caller");
  Tracing::WriteLevel(Tracing::kLevelFailure, "%1: a wait on a thread that may be waiting for it; not waited",
                      Tracing::Arg::Text(function));
  // Reached only with NDEBUG defined; otherwise the assert aborts before the trace.
  return false;
}

}  // namespace HmiGfx
