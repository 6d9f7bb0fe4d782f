// Waiting for the runtime's answer in a reply sink.
#pragma once

#include "host/norv_foundation.h"

namespace HmiGfx {

// Waits without limit for the sink's event. On a time-out (258) writes the level-3
// "<function> : timeout reading connections" and returns false; otherwise resets the event
// and returns true, after which the sink's result and lists may be read.
bool AwaitReply(NORVEVENT event, const char* function);

}  // namespace HmiGfx
