#include "platform/sim_runtime/plant_model.h"

#include <algorithm>

namespace sim::detail {

void PlantModel::Clear() {
  systems_.clear();
  connections_.clear();
  byName_.clear();
  highestNumber_.clear();
}

bool PlantModel::AddSystem(const SystemModel& system) {
  if (system.id == 0 || FindSystem(system.id) != nullptr || FindSystemByName(system.name) != nullptr) return false;
  systems_.push_back(system);
  return true;
}

std::optional<PerixIdentifierVar> PlantModel::AddConnection(ConnectionModel connection) {
  if (FindSystem(connection.system) == nullptr) return std::nullopt;
  std::string fullName = FullName(connection);
  if (byName_.count(fullName) != 0) return std::nullopt;
  if (connection.number == 0) connection.number = NextNumber(connection.system);
  const Key key{connection.system, connection.number};
  if (connections_.count(key) != 0) return std::nullopt;
  if (!connection.enabled) connection.status = kStatusDisabled;
  std::uint32_t& highest = highestNumber_[key.first];
  highest = std::max(highest, key.second);
  byName_.emplace(std::move(fullName), key);
  const auto inserted = connections_.emplace(key, std::move(connection));
  return IdentifierOf(inserted.first->second);
}

std::vector<ConnectionModel> PlantModel::Connections() const {
  std::vector<ConnectionModel> all;
  ForEach([&](const ConnectionModel& connection) { all.push_back(connection); });
  return all;
}

const SystemModel* PlantModel::FindSystem(std::uint32_t id) const {
  const auto it = std::find_if(systems_.begin(), systems_.end(), [&](const SystemModel& s) { return s.id == id; });
  return it == systems_.end() ? nullptr : &*it;
}

const SystemModel* PlantModel::FindSystemByName(const std::string& name) const {
  const auto it = std::find_if(systems_.begin(), systems_.end(), [&](const SystemModel& s) { return s.name == name; });
  return it == systems_.end() ? nullptr : &*it;
}

ConnectionModel* PlantModel::Find(const PerixIdentifierVar& identifier) {
  if (identifier.part(1) != kKindConnection || identifier.part(3) != 0 || identifier.part(4) != 0) return nullptr;
  const auto it = connections_.find({identifier.part(0), identifier.part(2)});
  return it == connections_.end() ? nullptr : &it->second;
}

ConnectionModel* PlantModel::FindByName(const std::string& fullName) {
  const auto named = byName_.find(fullName);
  if (named == byName_.end()) return nullptr;
  const auto it = connections_.find(named->second);
  return it == connections_.end() ? nullptr : &it->second;
}

std::string PlantModel::FullName(const ConnectionModel& connection) const {
  const SystemModel* system = FindSystem(connection.system);
  return (system != nullptr ? system->name : std::string()) + "::" + connection.name;
}

PerixIdentifierVar PlantModel::IdentifierOf(const ConnectionModel& connection) {
  return PerixIdentifierVar({connection.system, kKindConnection, connection.number, 0, 0, 0});
}

PerixIdentifierVar PlantModel::SystemIdentifier(std::uint32_t systemId) {
  return PerixIdentifierVar({systemId, 0, 0, 0, 0, 0});
}

std::optional<StatusChange> PlantModel::SetEnabled(ConnectionModel& connection, bool enabled) {
  connection.enabled = enabled;
  return SetStatus(connection, enabled ? kStatusConnected : kStatusDisabled);
}

std::optional<StatusChange> PlantModel::SetStatus(ConnectionModel& connection, std::uint32_t status) {
  if (connection.status == status) return std::nullopt;
  connection.status = status;
  return ChangeOf(connection);
}

std::uint32_t PlantModel::NextNumber(std::uint32_t system) const {
  const auto highest = highestNumber_.find(system);
  return (highest == highestNumber_.end() ? 0 : highest->second) + 1;
}

StatusChange PlantModel::ChangeOf(const ConnectionModel& connection) const {
  return {connection.system, connection.number, FullName(connection), connection.status};
}

std::string ParametersText(const ConnectionModel& connection) {
  std::string text;
  for (const auto& [key, value] : connection.parameters) {
    if (!text.empty()) text += ';';
    text += key;  // appended piece by piece: no temporary string per parameter
    text += '=';
    text += value;
  }
  return text;
}

}  // namespace sim::detail
