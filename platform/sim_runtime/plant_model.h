// The simulated plant: systems and their connections, with the identifiers and names the
// runtime gives them. Not thread-safe: the engine guards it with its lock.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/hmi_variables.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace sim::detail {

// A connection whose status changed, with what a delivery needs to know about it.
struct StatusChange {
  std::uint32_t system = 0;
  std::uint32_t number = 0;
  std::string fullName;
  std::uint32_t status = 0;
};

class PlantModel {
 public:
  void Clear();

  bool AddSystem(const SystemModel& system);  // false for id 0 or a known id or name
  std::optional<PerixIdentifierVar> AddConnection(ConnectionModel connection);

  const std::vector<SystemModel>& Systems() const { return systems_; }
  std::vector<ConnectionModel> Connections() const;  // ordered by system id, then number

  const SystemModel* FindSystem(std::uint32_t id) const;
  const SystemModel* FindSystemByName(const std::string& name) const;
  // Element id ignored; null for identifiers of other kinds or unknown numbers.
  ConnectionModel* Find(const PerixIdentifierVar& identifier);
  ConnectionModel* FindByName(const std::string& fullName);

  std::string FullName(const ConnectionModel& connection) const;
  static PerixIdentifierVar IdentifierOf(const ConnectionModel& connection);
  static PerixIdentifierVar SystemIdentifier(std::uint32_t systemId);

  // Model changes; each gives the status change it caused, if any.
  std::optional<StatusChange> SetEnabled(ConnectionModel& connection, bool enabled);
  std::optional<StatusChange> SetStatus(ConnectionModel& connection, std::uint32_t status);

  // Every connection in order, for queries that walk the plant.
  template <class TVisit>
  void ForEach(TVisit visit) const {
    for (const auto& [key, connection] : connections_) visit(connection);
  }

 private:
  using Key = std::pair<std::uint32_t, std::uint32_t>;  // system id, number
  std::uint32_t NextNumber(std::uint32_t system) const;
  StatusChange ChangeOf(const ConnectionModel& connection) const;

  std::vector<SystemModel> systems_;
  std::map<Key, ConnectionModel> connections_;
  // Indices that keep adding and finding by name independent of the plant's size: the key of
  // each full name, and the highest number in use per system. Names never change.
  std::unordered_map<std::string, Key> byName_;
  std::unordered_map<std::uint32_t, std::uint32_t> highestNumber_;
};

// "key=value;key=value", the text of the parameters element.
std::string ParametersText(const ConnectionModel& connection);

}  // namespace sim::detail
