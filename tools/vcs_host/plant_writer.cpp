/*
 * Writes a PlantDefinition as indented JSON with the field names and status words that the plant
 * loader accepts. PlantFileText builds the root and the systems, and ConnectionJson turns each
 * connection's system id back into the system's name.
 */
#include "tools/vcs_host/plant_writer.h"

#include <nlohmann/json.hpp>

namespace vcs_host {

namespace {

using Json = nlohmann::ordered_json;

// Called only for enabled connections. The words must match those in the loader's ReadStatus.
std::string StatusWord(std::uint32_t status) {
  switch (status) {
    case sim::kStatusConnecting: return "connecting";
    case sim::kStatusDisturbed: return "disturbed";
    default: return "connected";
  }
}

Json ConnectionJson(const PlantDefinition& plant, const PlantConnection& connection) {
  const sim::ConnectionModel& model = connection.model;
  Json json = Json::object();
  // The id must belong to a system in the plant: without a match no "system" field is written, and
  // the loader requires one.
  for (const sim::SystemModel& system : plant.systems) {
    if (system.id == model.system) json["system"] = system.name;
  }
  json["name"] = model.name;
  // 0 means that no number is fixed; the loader keeps 0 when the field is absent.
  if (model.number != 0) json["number"] = model.number;
  json["address"] = model.address;
  json["type"] = model.type;
  json["interface"] = model.interfaceName;
  json["cycle_ms"] = model.cycleMs;
  json["driver"] = model.driver;
  json["enabled"] = model.enabled;
  // The loader has no word for disabled and sets that status itself when enabled is false.
  if (model.enabled) json["status"] = StatusWord(model.status);
  json["flapping"] = connection.flapping;
  Json parameters = Json::object();
  for (const auto& [key, value] : model.parameters) parameters[key] = value;
  json["parameters"] = parameters;
  return json;
}

}  // namespace

std::string PlantFileText(const PlantDefinition& plant) {
  Json systems = Json::array();
  for (const sim::SystemModel& system : plant.systems) systems.push_back({{"id", system.id}, {"name", system.name}});
  Json connections = Json::array();
  for (const PlantConnection& connection : plant.connections) connections.push_back(ConnectionJson(plant, connection));
  const Json root = {{"flap_period_ms", plant.flapPeriodMs}, {"systems", systems}, {"connections", connections}};
  // Non-ASCII text stays as UTF-8, and invalid bytes become the replacement character, where dump
  // would otherwise throw.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace vcs_host
