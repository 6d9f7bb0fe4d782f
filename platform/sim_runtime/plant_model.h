// The simulated plant: systems and their connections, with the identifiers and names the
// runtime gives them. Not thread-safe: the engine guards it with its lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/hmi_variables.h"
#include "platform/sim_runtime/block_list.h"
#include "platform/sim_runtime/flat_index.h"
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
    for (const Ordered& entry : InOrder()) visit(connections_[entry.index]);
  }

 private:
  using Key = std::uint64_t;  // system id in the high half, number in the low half
  struct Ordered {
    Key key;
    std::uint32_t index;  // into connections_
  };
  static Key KeyOf(std::uint32_t system, std::uint32_t number);
  std::optional<std::uint32_t> IndexOf(Key key) const;
  std::optional<std::uint32_t> IndexOf(const std::string& fullName, std::size_t hash) const;
  bool HasFullName(const ConnectionModel& connection, const std::string& fullName) const;
  std::uint32_t NextNumber(std::uint32_t system) const;
  StatusChange ChangeOf(const ConnectionModel& connection) const;
  const std::vector<Ordered>& InOrder() const;
  static std::vector<std::size_t> SpreadBySystem(std::vector<Ordered>& order, const std::vector<SystemModel>& systems);

  std::vector<SystemModel> systems_;
  // The connections in the order they were added, side by side in blocks of 1024: a plant
  // only grows until it is cleared, so an index into it and a pointer to a connection stay
  // valid until then. Indices keep adding and finding independent of the plant's size: the
  // index of each key and of each full name, and the highest number in use per system. Names
  // never change.
  BlockList<ConnectionModel, 1024> connections_;
  FlatIndex byKey_;
  FlatIndex byName_;
  std::unordered_map<std::uint32_t, std::uint32_t> highestNumber_;
  // Key order for the walks. A connection added after a greater key (another system's, or a
  // lower number) leaves it unsorted until the next walk puts it in order once; guarded as
  // the model.
  mutable std::vector<Ordered> order_;
  mutable bool ordered_ = true;
};

// "key=value;key=value", the text of the parameters element. The second form replaces what
// text holds and keeps its room, for a caller that builds many into one string.
std::string ParametersText(const ConnectionModel& connection);
void WriteParametersText(const ConnectionModel& connection, std::string& text);

}  // namespace sim::detail
