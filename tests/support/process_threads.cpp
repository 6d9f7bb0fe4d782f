#include "tests/support/process_threads.h"

#include <dirent.h>

#include <fstream>

namespace sim_test {

std::size_t ThreadsNamed(const std::string& name) {
  std::size_t count = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  while (const dirent* task = readdir(tasks)) {
    std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
    std::string text;
    if (std::getline(comm, text) && text == name) ++count;
  }
  closedir(tasks);
  return count;
}

}  // namespace sim_test
