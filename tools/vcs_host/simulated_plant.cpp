/*
 * Loads a plant definition into the one process-wide simulated runtime and puts that runtime in
 * and out of service. Install fills the model before it installs anything, Refill repeats only the
 * filling, and Uninstall empties the model before taking both parts out in reverse order.
 */
#include "tools/vcs_host/simulated_plant.h"

#include "platform/system_source/system_source_control.h"

namespace vcs_host {

// Gives "PLANT1::PRESS_PLC", or the bare connection name when no system has the connection's
// system id.
std::string FullName(const PlantDefinition& plant, const PlantConnection& connection) {
  for (const sim::SystemModel& system : plant.systems) {
    if (system.id == connection.model.system) return system.name + "::" + connection.model.name;
  }
  return connection.model.name;
}

namespace {

// Empties the model and adds the plant; "" or the connection the runtime refused.
std::string Fill(const PlantDefinition& plant) {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  runtime.Reset();
  for (const sim::SystemModel& system : plant.systems) runtime.AddSystem(system);
  for (const PlantConnection& connection : plant.connections) {
    if (!runtime.AddConnection(connection.model)) {
      // Empties the model again so that a refused plant does not stay behind half filled.
      runtime.Reset();
      return FullName(plant, connection);
    }
  }
  return "";
}

}  // namespace

std::optional<std::vector<std::string>> SimulatedPlant::Install(const PlantDefinition& plant, std::string* error) {
  if (const std::string refused = Fill(plant); !refused.empty()) {
    *error = "the runtime refused the connection " + refused;
    return std::nullopt;
  }
  // The result names the connections marked as flapping; an empty list is still success, only
  // nullopt means refusal.
  std::vector<std::string> flapping;
  for (const PlantConnection& connection : plant.connections) {
    if (connection.flapping) flapping.push_back(FullName(plant, connection));
  }
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  runtime.Install();
  system_source_standin::Install();
  return flapping;
}

void SimulatedPlant::Refill(const PlantDefinition& plant) {
  // Gives running work up to two seconds to finish before the model is emptied under it.
  sim::SimRuntime::Instance().WaitIdle(std::chrono::seconds(2));
  Fill(plant);  // it was filled the same way once, so nothing is refused now
}

void SimulatedPlant::Uninstall() {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  runtime.WaitIdle(std::chrono::seconds(2));
  runtime.Reset();
  system_source_standin::Uninstall();
  runtime.Uninstall();
}

}  // namespace vcs_host
