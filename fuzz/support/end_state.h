// What must hold once a client has let go of everything: the runtime holds nothing of the
// module and has nothing pending, no worker thread is left, no system-source object, no
// callback object is alive, and every framework value made since the snapshot is freed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/framework_values.h"

namespace fuzz_support {

// Waits (bounded) for the runtime to become idle and for the live objects to go, then appends
// one text per thing still alive to problems. Returns the number of objects still alive.
std::int64_t CheckEndState(const client::FrameworkValues& before, std::chrono::milliseconds limit,
                           std::vector<std::string>& problems);

}  // namespace fuzz_support
