/*
 * Loads a plant definition into the process-wide simulated runtime and takes it down again.
 */
#include "tools/vcs_host/simulated_plant.h"

#include "platform/system_source/system_source_control.h"

namespace vcs_host {

std::string FullName(const PlantDefinition& plant, const PlantConnection& connection) {
  for (const sim::SystemModel& system : plant.systems) {
    if (system.id == connection.model.system) return system.name + "::" + connection.model.name;
  }
  // No system has the connection's system id, so the bare name stands alone.
  return connection.model.name;
}

std::optional<std::vector<std::string>> SimulatedPlant::Install(const PlantDefinition& plant, std::string* error) {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  runtime.Reset();
  for (const sim::SystemModel& system : plant.systems) runtime.AddSystem(system);
  std::vector<std::string> flapping;
  for (const PlantConnection& connection : plant.connections) {
    if (!runtime.AddConnection(connection.model)) {
      *error = "the runtime refused the connection " + FullName(plant, connection);
      // Drops the systems and connections added so far; neither install below has run yet, so this
      // path has nothing to uninstall.
      runtime.Reset();
      return std::nullopt;
    }
    if (connection.flapping) flapping.push_back(FullName(plant, connection));
  }
  runtime.Install();
  system_source_standin::Install();
  return flapping;
}

void SimulatedPlant::Uninstall() {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  // The wait comes first, then the reset, and only then the uninstalls, in the reverse order of
  // Install.
  runtime.WaitIdle(std::chrono::seconds(2));
  runtime.Reset();
  system_source_standin::Uninstall();
  runtime.Uninstall();
}

}  // namespace vcs_host
