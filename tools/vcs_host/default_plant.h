// The built-in plant: three systems (a press line, a paint shop, the utilities) with eleven
// connections, some switched off, one that drops out and comes back now and then.
// It is kept as plant-file text, so that "--print-plant" gives a file to start from.
#pragma once

#include <string>

#include "tools/vcs_host/plant_definition.h"

namespace vcs_host {

const std::string& DefaultPlantText();
PlantDefinition DefaultPlant();

}  // namespace vcs_host
