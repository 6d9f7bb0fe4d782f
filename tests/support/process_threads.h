// The threads of the test's own process by name, for tests that check that a thread (a
// module's worker, "ConnectionTread") has ended, and for figures of one thread's CPU.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace sim_test {

// Calls visit with each thread's name and its folder under /proc/self/task; calls it for none
// where the system does not list its threads there.
void ForEachThread(const std::function<void(const std::string& name, const std::string& folder)>& visit);

// Threads of this process that carry name now; 0 where the system does not list its threads
// by name (no /proc/self/task), so a check of 0 holds there trivially.
std::size_t ThreadsNamed(const std::string& name);

}  // namespace sim_test
