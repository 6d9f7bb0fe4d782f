// The longest the module waits for one answer of the runtime. The host sets it through the
// environment variable VCS_WAIT_LIMIT_MS, read whenever a broker is created; unset, empty, 0 or
// not a number means no limit, the default. Read and written from any thread.
#pragma once

#include <cstdint>

namespace HmiGfx {

// The time-out value for the foundation's wait: NORV_INFINITE when there is no limit.
std::uint32_t WaitLimitMs();
// Reads VCS_WAIT_LIMIT_MS into the process-wide limit.
void ReadWaitLimitFromEnvironment();
// The limit a text gives: decimal digits, 0 and everything else meaning no limit; values
// beyond the 32-bit range are held at the largest finite wait.
std::uint32_t ParseWaitLimit(const char* text);

}  // namespace HmiGfx
