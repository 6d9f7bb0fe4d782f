#include "bench/thread_cpu.h"

#include <dirent.h>

#include <fstream>
#include <string>

namespace bench {

std::uint64_t ThreadCpuNanoseconds(std::string_view prefix) {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  std::uint64_t total = 0;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    const std::string path = std::string("/proc/self/task/") + task->d_name;
    std::string name;
    std::ifstream comm(path + "/comm");
    if (!std::getline(comm, name) || !name.starts_with(prefix)) continue;
    std::ifstream schedstat(path + "/schedstat");  // first field: time on the CPU, ns
    std::uint64_t onCpu = 0;
    if (schedstat >> onCpu) total += onCpu;
  }
  closedir(tasks);
  return total;
}

}  // namespace bench
