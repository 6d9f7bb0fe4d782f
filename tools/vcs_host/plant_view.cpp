/*
 * Takes a snapshot of the systems and connections in the shared SimRuntime and renders it twice in
 * one JSON object: as structured arrays and as an aligned text table. One pass over the
 * connections fills both, so a row and its JSON entry come from the same values.
 */
#include "tools/vcs_host/plant_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sim_runtime/sim_runtime.h"
#include "tools/vcs_host/item_text.h"
#include "tools/vcs_host/property_labels.h"
#include "tools/vcs_host/text_table.h"

namespace vcs_host {

namespace {

using Json = nlohmann::ordered_json;

// Falls back to the id in digits when no system has it, so the connection is still listed.
std::string SystemName(const std::vector<sim::SystemModel>& systems, std::uint32_t id) {
  for (const sim::SystemModel& system : systems) {
    if (system.id == id) return system.name;
  }
  return std::to_string(id);
}

// Gives one table cell such as "rack=0 slot=1", or an empty one without parameters. The JSON
// output carries the pairs as an object instead.
std::string ParametersText(const sim::ConnectionModel& connection) {
  std::string text;
  for (const auto& [key, value] : connection.parameters) text += (text.empty() ? "" : " ") + key + "=" + value;
  return text;
}

}  // namespace

Json PlantView() {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  const std::vector<sim::SystemModel> systems = runtime.Systems();
  // The lists start as arrays, so an empty runtime gives [] rather than null.
  Json json = {{"event", "plant"}, {"systems", Json::array()}, {"connections", Json::array()}};
  for (const sim::SystemModel& system : systems) json["systems"].push_back({{"id", system.id}, {"name", system.name}});
  std::vector<std::vector<std::string>> table = {{"CONNECTION", "REF", "ON", "STATUS", "ADDRESS", "PARAMETERS"}};
  for (const sim::ConnectionModel& connection : runtime.Connections()) {
    const std::string name = SystemName(systems, connection.system) + "::" + connection.name;
    // The runtime is asked by the full "system::connection" name; without an identifier the
    // reference is shown as "?".
    const std::optional<PerixIdentifierVar> identifier = runtime.IdentifierOf(name);
    const std::string ref = identifier ? RefText(identifier->parts()) : "?";
    // The cells must keep the order of the header row above.
    table.push_back({name, ref, connection.enabled ? "yes" : "no", StatusText(connection.status), connection.address,
                     ParametersText(connection)});
    Json parameters = Json::object();
    for (const auto& [key, value] : connection.parameters) parameters[key] = value;
    json["connections"].push_back({{"name", name},
                                   {"ref", ref},
                                   {"enabled", connection.enabled},
                                   {"status", connection.status},
                                   {"status_text", StatusText(connection.status)},
                                   {"address", connection.address},
                                   {"type", connection.type},
                                   {"parameters", parameters}});
  }
  // The header row is part of the table, hence the 1 taken off.
  json["text"] = std::to_string(table.size() - 1) + " connections in " + std::to_string(systems.size()) +
                 " systems\n" + AlignedTable(table);
  return json;
}

}  // namespace vcs_host
