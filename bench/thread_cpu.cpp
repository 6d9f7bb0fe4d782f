/*
 * Walks the process's threads and adds up the on-CPU time of those whose name matches.
 */
#include "bench/thread_cpu.h"

#include <fstream>
#include <string>

#include "tests/support/process_threads.h"

namespace bench {

std::uint64_t ThreadCpuNanoseconds(std::string_view prefix) {
  std::uint64_t total = 0;
  sim_test::ForEachThread([&](const std::string& name, const std::string& folder) {
    if (!name.starts_with(prefix)) return;
    std::ifstream schedstat(folder + "/schedstat");  // first field: time on the CPU, ns
    std::uint64_t onCpu = 0;
    // A file that cannot be opened or parsed adds nothing.
    if (schedstat >> onCpu) total += onCpu;
  });
  return total;
}

}  // namespace bench
