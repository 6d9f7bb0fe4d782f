/*
 * Walks the kernel's folder of threads for the calling process and hands each name it can read to
 * a callback, which the count by name is built on.
 */
#include "tests/support/process_threads.h"

#include <dirent.h>

#include <fstream>

namespace sim_test {

void ForEachThread(const std::function<void(const std::string& name, const std::string& folder)>& visit) {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return;
  while (const dirent* task = readdir(tasks)) {
    // Skips the "." and ".." entries, which are not threads.
    if (task->d_name[0] == '.') continue;
    const std::string folder = std::string("/proc/self/task/") + task->d_name;
    std::ifstream comm(folder + "/comm");
    std::string name;
    // A thread that ends during the walk may leave no name to read; it is passed over.
    if (std::getline(comm, name)) visit(name, folder);
  }
  closedir(tasks);
}

std::size_t ThreadsNamed(const std::string& name) {
  std::size_t count = 0;
  ForEachThread([&](const std::string& threadName, const std::string&) { count += threadName == name ? 1 : 0; });
  return count;
}

}  // namespace sim_test
