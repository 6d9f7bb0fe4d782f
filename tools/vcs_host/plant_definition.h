// A plant as the host sets it up in the simulated runtime: its systems, its connections and
// which connections drop out and come back now and then. Plain data, built by the plant
// loader from a file or from the built-in plant.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sim_runtime/sim_runtime.h"

namespace vcs_host {

struct PlantConnection {
  sim::ConnectionModel model;
  bool flapping = false;  // the host's status driver disturbs it and brings it back
};

struct PlantDefinition {
  std::vector<sim::SystemModel> systems;
  std::vector<PlantConnection> connections;
  std::uint32_t flapPeriodMs = 1500;  // how often a flapping connection changes its status
};

}  // namespace vcs_host
