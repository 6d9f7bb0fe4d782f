/*
 * Runs a background thread that moves each listed, enabled connection one status further per
 * period.
 */
#include "tools/vcs_host/status_flapper.h"

#include <optional>

#include "platform/sim_runtime/sim_runtime.h"

namespace vcs_host {

namespace {

std::uint32_t NextStatus(std::uint32_t status) {
  switch (status) {
    case sim::kStatusConnected: return sim::kStatusDisturbed;
    case sim::kStatusDisturbed: return sim::kStatusConnecting;
    default: return sim::kStatusConnected;
  }
}

}  // namespace

StatusFlapper::StatusFlapper(std::vector<std::string> fullNames, std::chrono::milliseconds period)
    : fullNames_(std::move(fullNames)), period_(period) {
  // With no names, or a period of zero or less, no thread starts, and the destructor then skips
  // the join.
  if (!fullNames_.empty() && period_.count() > 0) thread_ = std::thread([this] { Run(); });
}

StatusFlapper::~StatusFlapper() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void StatusFlapper::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  // A timeout returns false and leads to a step; stopping_ ends the wait early and the loop with
  // it.
  while (!stop_.wait_for(lock, period_, [this] { return stopping_; })) {
    // Released during the step so the destructor can set stopping_ meanwhile; its join still waits
    // for that step to finish.
    lock.unlock();
    Step();
    lock.lock();
  }
}

void StatusFlapper::Step() {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  for (const std::string& name : fullNames_) {
    const std::optional<sim::ConnectionModel> connection = runtime.FindConnection(name);
    if (connection && connection->enabled) runtime.SetStatus(name, NextStatus(connection->status));
  }
}

}  // namespace vcs_host
