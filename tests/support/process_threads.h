// The threads of the test's own process by name, for tests that check that a thread (a
// module's worker, "ConnectionTread") has ended.
#pragma once

#include <cstddef>
#include <string>

namespace sim_test {

// Threads of this process that carry name now; 0 where the system does not list its threads
// by name (no /proc/self/task), so a check of 0 holds there trivially.
std::size_t ThreadsNamed(const std::string& name);

}  // namespace sim_test
