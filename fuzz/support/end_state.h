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

// A runtime that refused (or failed) the end of a subscription keeps it by its own choice, and
// the module, which gave it up, cannot end it. Once the module has let go of everything, this
// ends those subscriptions, and only those, at the runtime (their sinks are given back), so
// that whatever the end state still finds held is the module's doing. Call it while the module
// is still loaded, before its exit: the sinks are the module's objects.
void EndRefusedSubscriptions(std::chrono::milliseconds limit);

// Waits (bounded) for the runtime to become idle and for the live objects to go, then appends
// one text per thing still alive to problems. Returns the number of objects still alive.
std::int64_t CheckEndState(const client::FrameworkValues& before, std::chrono::milliseconds limit,
                           std::vector<std::string>& problems);

}  // namespace fuzz_support
