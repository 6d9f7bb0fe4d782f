// A host thread that makes some connections drop out and come back now and then, through
// the simulated runtime's SetStatus: connected -> disturbed -> connecting -> connected, one
// step per period, for connections that are switched on. Started and stopped by its owner
// on the main thread; the destructor stops and joins it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vcs_host {

class StatusFlapper {
 public:
  StatusFlapper(std::vector<std::string> fullNames, std::chrono::milliseconds period);
  ~StatusFlapper();
  StatusFlapper(const StatusFlapper&) = delete;
  StatusFlapper& operator=(const StatusFlapper&) = delete;

 private:
  void Run();
  void Step();

  const std::vector<std::string> fullNames_;
  const std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace vcs_host
