// CPU time of the whole process (every thread), for figures of CPU per request.
#pragma once

#include <time.h>

#include <cstdint>

namespace bench {

inline std::uint64_t ProcessCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace bench
