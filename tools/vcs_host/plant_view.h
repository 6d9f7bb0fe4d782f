// The plant as the simulated runtime holds it now (after enables, address changes, status
// changes): a table for people, or one JSON object.
#pragma once

#include <nlohmann/json.hpp>

namespace vcs_host {

// {"event": "plant", "text": <the table>, "systems": [...], "connections": [...]}
nlohmann::ordered_json PlantView();

}  // namespace vcs_host
