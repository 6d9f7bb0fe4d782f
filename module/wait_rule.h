// The one rule every wait of the module for another thread keeps: it is made only from a
// thread that cannot be the one it waits for, nor one that thread may be waiting for. A
// wait that would break it never ends, so it is a fault of the module, checked where the
// wait is made: an assertion in debug builds; in release builds a level-2 trace and no wait,
// so that the fault shows instead of a hang.
#pragma once

namespace HmiGfx {

// False (after the assertion or the trace) when breaksRule: the caller must not wait then.
bool MayWait(bool breaksRule, const char* function);

}  // namespace HmiGfx
