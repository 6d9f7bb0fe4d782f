// Fuzz target: the host's plant loader with any text. A text is either refused with a message
// that names the source, or it becomes a plant that the simulated runtime takes as it is
// (every system and connection, with the names that were written).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim_runtime/sim_runtime.h"
#include "tools/vcs_host/plant_loader.h"
#include "tools/vcs_host/simulated_plant.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const vcs_host::PlantLoadResult loaded = vcs_host::ParsePlantText(text, "fuzz.json");
  if (!loaded.plant) {
    if (loaded.error.rfind("fuzz.json", 0) != 0) std::abort();  // a refusal names its source
    return 0;
  }
  if (!loaded.error.empty()) std::abort();
  const vcs_host::PlantDefinition& plant = *loaded.plant;
  std::string error;
  const std::optional<std::vector<std::string>> installed = vcs_host::SimulatedPlant::Install(plant, &error);
  if (!installed) std::abort();  // a plant the loader accepts, the runtime takes whole
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  if (runtime.Systems().size() != plant.systems.size()) std::abort();
  if (runtime.Connections().size() != plant.connections.size()) std::abort();
  for (const vcs_host::PlantConnection& connection : plant.connections) {
    if (!runtime.FindConnection(vcs_host::FullName(plant, connection))) std::abort();
  }
  vcs_host::SimulatedPlant::Uninstall();
  return 0;
}
