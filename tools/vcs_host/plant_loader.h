// Reads a plant from JSON text. Every problem is reported with the source's name, the place
// (line and column for malformed JSON, a JSON pointer otherwise) and what is wrong; a plant
// with any problem is refused as a whole.
//
// {"systems": [{"id": 1, "name": "PLANT1"}],
//  "connections": [{"system": "PLANT1", "name": "PRESS_PLC", "address": "192.168.10.21",
//                   "parameters": {"ip": "192.168.10.21", "rack": "0", "slot": "1"}, ...}],
//  "flap_period_ms": 1500}
#pragma once

#include <optional>
#include <string>

#include "tools/vcs_host/plant_definition.h"

namespace vcs_host {

struct PlantLoadResult {
  std::optional<PlantDefinition> plant;
  std::string error;  // "plant.json:3:14: ..." or "plant.json: /connections/2/name: ..."
};

PlantLoadResult ParsePlantText(const std::string& text, const std::string& sourceName);
PlantLoadResult LoadPlantFile(const std::string& path);

}  // namespace vcs_host
