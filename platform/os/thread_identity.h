// The calling thread as the system shows it: its name and its id.
#pragma once

#include <cstdint>
#include <string>

namespace vcs_os {

// Names the calling thread (UTF-8); an empty name changes nothing.
void SetCurrentThreadName(const std::string& name);
// The calling thread's name (UTF-8), empty when it has none.
std::string CurrentThreadName();
// The system's id of the calling thread, as debuggers and system tools show it.
std::uint64_t CurrentThreadId();

}  // namespace vcs_os
