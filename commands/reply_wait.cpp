/*
 * Blocks the calling thread until a sink's event is set or time runs out.
 */
#include "commands/reply_wait.h"

#include "module/wait_limit.h"
#include "tracing/trace.h"

namespace HmiGfx {

bool AwaitReply(NORVEVENT event, const char* function) {
  if (NorvWaitForSingleEvent(event, WaitLimitMs()) == NORV_WAIT_TIMEOUT) {
    Tracing::WriteLevel(Tracing::kLevelTimeout, "%1 : timeout reading connections", Tracing::Arg::Text(function));
    return false;
  }
  // The reset lets a later wait on this event block again.
  NorvResetEvent(event);
  return true;
}

}  // namespace HmiGfx
