// Which thread a callback arrived on, as the host reports it: "caller" (the thread that
// made the request), "worker" (the module's worker thread, named "ConnectionTread") or
// "runtime" (any other: the runtime's answer threads).
#pragma once

#include <string>
#include <thread>

namespace vcs_host {

std::string CurrentThreadRole(std::thread::id caller);

}  // namespace vcs_host
