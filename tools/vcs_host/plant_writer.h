// A plant as plant-file text (what --print-plant prints): the loader reads it back to the
// same plant.
#pragma once

#include <string>

#include "tools/vcs_host/plant_definition.h"

namespace vcs_host {

std::string PlantFileText(const PlantDefinition& plant);

}  // namespace vcs_host
