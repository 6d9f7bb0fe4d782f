/*
 * Moves listed connections on by one status per tick of a periodic thread. No position in the
 * cycle is kept here: the current status is read from the runtime at each step, so a status set
 * elsewhere becomes the next starting point.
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
    : fullNames_(std::move(fullNames)) {
  if (!fullNames_.empty() && period.count() > 0) thread_.emplace(period, [this] { Step(); });
}

void StatusFlapper::Step() {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  for (const std::string& name : fullNames_) {
    const std::optional<sim::ConnectionModel> connection = runtime.FindConnection(name);
    // An unknown name or a disabled connection is passed over, and looked up again next period.
    if (connection && connection->enabled) runtime.SetStatus(name, NextStatus(connection->status));
  }
}

}  // namespace vcs_host
