// Waiting for the runtime's answer in a reply sink.
#pragma once

#include "host/norv_foundation.h"

namespace HmiGfx {

// Waits for the sink's event, as long as the wait limit allows (module/wait_limit.h; no limit
// by default). On a time-out (258) writes the level-3 "<function> : timeout reading
// connections" and returns false: the sink may still be answered later, and is then let go
// by the runtime without anyone reading it. Otherwise resets the event and returns true,
// after which the sink's result and lists may be read.
bool AwaitReply(NORVEVENT event, const char* function);

}  // namespace HmiGfx
