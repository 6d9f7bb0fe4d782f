// A host thread that makes some connections drop out and come back now and then, through
// the simulated runtime's SetStatus: connected -> disturbed -> connecting -> connected, one
// step per period, for connections that are switched on. Started and stopped by its owner
// on the main thread; the destructor stops and joins it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/vcs_host/periodic_thread.h"

namespace vcs_host {

class StatusFlapper {
 public:
  StatusFlapper(std::vector<std::string> fullNames, std::chrono::milliseconds period);

 private:
  void Step();

  const std::vector<std::string> fullNames_;
  std::optional<PeriodicThread> thread_;  // none without names or with a period of zero
};

}  // namespace vcs_host
