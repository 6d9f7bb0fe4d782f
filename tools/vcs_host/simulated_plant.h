// The plant running in the simulated runtime for the life of a host session: construction
// empties the simulation, adds the plant's systems and connections and installs the runtime
// and the "SystemSource" plug-in; destruction drops what the runtime still holds and
// uninstalls both. Owned by main, on the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/vcs_host/plant_definition.h"

namespace vcs_host {

class SimulatedPlant {
 public:
  // nullopt with *error when the runtime refuses a connection.
  static std::optional<std::vector<std::string>> Install(const PlantDefinition& plant, std::string* error);
  // The plant as it was installed again (statuses, modes, addresses), with no faults and no
  // subscription left: a scenario case starts from it. The runtime stays installed.
  static void Refill(const PlantDefinition& plant);
  // Drops pending answers and subscriptions (releasing what they hold), then uninstalls.
  static void Uninstall();
};

std::string FullName(const PlantDefinition& plant, const PlantConnection& connection);

}  // namespace vcs_host
