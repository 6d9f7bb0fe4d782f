// CPU time of the process's threads by name (Linux, from /proc), for the share of a request
// that one thread carries: the worker runs one request at a time, so its CPU per request
// bounds the throughput.
#pragma once

#include <cstdint>
#include <string_view>

namespace bench {

// Summed CPU nanoseconds of the threads whose name starts with prefix; 0 where /proc is missing.
std::uint64_t ThreadCpuNanoseconds(std::string_view prefix);

}  // namespace bench
