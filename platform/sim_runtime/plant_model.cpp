/*
 * Holds the simulated plant's systems and connections, and finds connections by number, by full
 * name or by walking them in key order. Connections go into append-only storage; both indices and
 * the walk order hold positions in it, so AddConnection has to enter a new connection in all
 * three. The walk order is repaired lazily: AddConnection marks it unsorted and InOrder sorts it
 * at the next walk. Status setters change the connection in place and return what changed, leaving
 * delivery to the caller.
 */
#include "platform/sim_runtime/plant_model.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>

namespace sim::detail {

// Ends the life of every pointer that Find, FindByName or FindSystem gave out. The highest numbers
// go too, so automatic numbering starts at 1 again.
void PlantModel::Clear() {
  // Swapped out rather than cleared, so that an empty model gives its memory back.
  *this = PlantModel();
}

bool PlantModel::AddSystem(const SystemModel& system) {
  if (system.id == 0 || FindSystem(system.id) != nullptr || FindSystemByName(system.name) != nullptr) return false;
  systems_.push_back(system);
  return true;
}

// Every check comes before the first change, so a refused connection leaves the storage, the
// indices and the highest number as they were. The system must have been added before its
// connections.
std::optional<PerixIdentifierVar> PlantModel::AddConnection(ConnectionModel connection) {
  if (FindSystem(connection.system) == nullptr) return std::nullopt;
  const std::string fullName = FullName(connection);
  const std::size_t nameHash = std::hash<std::string>{}(fullName);
  const std::uint32_t number = connection.number != 0 ? connection.number : NextNumber(connection.system);
  const Key key = KeyOf(connection.system, number);
  if (IndexOf(fullName, nameHash) || IndexOf(key)) return std::nullopt;
  connection.number = number;
  // Only the disabled case is forced; an enabled connection keeps the status it was given.
  if (!connection.enabled) connection.status = kStatusDisabled;
  std::uint32_t& highest = highestNumber_[connection.system];
  highest = std::max(highest, connection.number);
  const auto index = static_cast<std::uint32_t>(connections_.size());
  byKey_.Add(key, index);
  byName_.Add(nameHash, index);
  // While ordered_ is true the last entry has the greatest key, so comparing with it alone is
  // enough. Adding 1/1, 2/1, 1/2 (system/number) clears the flag at the third.
  if (!order_.empty() && order_.back().key > key) ordered_ = false;
  order_.push_back({key, index});
  return IdentifierOf(connections_.push_back(std::move(connection)));
}

std::vector<ConnectionModel> PlantModel::Connections() const {
  std::vector<ConnectionModel> all;
  all.reserve(connections_.size());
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

// Accepts just the shape IdentifierOf builds: the connection kind in part 1 and zeros in parts 3
// and 4. Part 5, the element id, is not looked at, so the identifier of one element finds its
// connection as well.
ConnectionModel* PlantModel::Find(const PerixIdentifierVar& identifier) {
  if (identifier.part(1) != kKindConnection || identifier.part(3) != 0 || identifier.part(4) != 0) return nullptr;
  const std::optional<std::uint32_t> index = IndexOf(KeyOf(identifier.part(0), identifier.part(2)));
  return index ? &connections_[*index] : nullptr;
}

ConnectionModel* PlantModel::FindByName(const std::string& fullName) {
  const std::optional<std::uint32_t> index = IndexOf(fullName, std::hash<std::string>{}(fullName));
  return index ? &connections_[*index] : nullptr;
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

// Enabling sets the status to connected whatever it was before, so enabling an already enabled but
// disturbed connection is also reported as a change.
std::optional<StatusChange> PlantModel::SetEnabled(ConnectionModel& connection, bool enabled) {
  connection.enabled = enabled;
  return SetStatus(connection, enabled ? kStatusConnected : kStatusDisabled);
}

std::optional<StatusChange> PlantModel::SetStatus(ConnectionModel& connection, std::uint32_t status) {
  if (connection.status == status) return std::nullopt;
  connection.status = status;
  return ChangeOf(connection);
}

// The system is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
// undefined. System 2, number 5 gives 0x0000000200000005, so comparing keys orders by system first
// and number second.
PlantModel::Key PlantModel::KeyOf(std::uint32_t system, std::uint32_t number) {
  return (Key{system} << 32) | number;
}

std::optional<std::uint32_t> PlantModel::IndexOf(Key key) const {
  return byKey_.Find(key, [&](std::uint32_t index) {
    return KeyOf(connections_[index].system, connections_[index].number) == key;
  });
}

// Different names can share a hash, so a candidate counts only once its real name matches.
std::optional<std::uint32_t> PlantModel::IndexOf(const std::string& fullName, std::size_t hash) const {
  return byName_.Find(hash, [&](std::uint32_t index) { return HasFullName(connections_[index], fullName); });
}

// Compared piece by piece: no full name is built for the connection.
bool PlantModel::HasFullName(const ConnectionModel& connection, const std::string& fullName) const {
  const SystemModel* system = FindSystem(connection.system);
  const std::string_view systemName = system != nullptr ? std::string_view(system->name) : std::string_view();
  const std::string_view name(fullName);
  // The length test must stay first: it keeps substr within the string and the three pieces from
  // overlapping. For "PLANT1::C1" it is 6 + 2 + 2 = 10, leaving each character to exactly one
  // piece.
  return name.size() == systemName.size() + 2 + connection.name.size() && name.starts_with(systemName) &&
         name.substr(systemName.size(), 2) == "::" && name.ends_with(connection.name);
}

// Connections mostly come in order within each system, with the systems interleaved (a plant
// added system by system round-robin): the walk order is spread by system in one stable pass,
// and only a system whose numbers came out of order is sorted.
const std::vector<PlantModel::Ordered>& PlantModel::InOrder() const {
  // Although const, this may rearrange order_, so even a reading walk needs the engine's lock.
  if (ordered_) return order_;
  const std::vector<std::size_t> starts = SpreadBySystem(order_, systems_);
  const auto byKey = [](const Ordered& a, const Ordered& b) { return a.key < b.key; };
  for (std::size_t rank = 0; rank + 1 < starts.size(); ++rank) {
    const auto begin = order_.begin() + static_cast<std::ptrdiff_t>(starts[rank]);
    const auto end = order_.begin() + static_cast<std::ptrdiff_t>(starts[rank + 1]);
    if (!std::is_sorted(begin, end, byKey)) std::sort(begin, end, byKey);
  }
  ordered_ = true;
  return order_;
}

// Rearranges order by system id, keeping the order within each system; gives where each
// system's entries start, and the end.
std::vector<std::size_t> PlantModel::SpreadBySystem(std::vector<Ordered>& order,
                                                    const std::vector<SystemModel>& systems) {
  // A counting sort by system. It relies on AddSystem keeping ids unique and on AddConnection
  // refusing unknown systems, so each key's system is found among the ids.
  std::vector<std::uint32_t> ids;
  for (const SystemModel& system : systems) ids.push_back(system.id);
  std::sort(ids.begin(), ids.end());
  const auto rankOf = [&](Key key) {
    return static_cast<std::size_t>(std::lower_bound(ids.begin(), ids.end(), key >> 32) - ids.begin());
  };
  std::vector<std::size_t> starts(ids.size() + 1, 0);
  // Counts are stored one place up so that the running sum turns them into start positions. With
  // systems 3 and 7 holding three and two entries, starts goes from 0, 3, 2 to 0, 3, 5; the last
  // value is the end. A system without connections gets an empty range.
  for (const Ordered& entry : order) ++starts[rankOf(entry.key) + 1];
  for (std::size_t rank = 1; rank < starts.size(); ++rank) starts[rank] += starts[rank - 1];
  // A separate copy to advance, because starts itself is returned unchanged.
  std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
  std::vector<Ordered> spread(order.size());
  for (const Ordered& entry : order) spread[next[rankOf(entry.key)]++] = entry;
  order = std::move(spread);
  return starts;
}

// One above the highest number, not the first gap: after 1 and 5 comes 6. A system's first
// connection gets 1, as 0 means "choose one".
std::uint32_t PlantModel::NextNumber(std::uint32_t system) const {
  const auto highest = highestNumber_.find(system);
  return (highest == highestNumber_.end() ? 0 : highest->second) + 1;
}

StatusChange PlantModel::ChangeOf(const ConnectionModel& connection) const {
  return {connection.system, connection.number, FullName(connection), connection.status};
}

std::string ParametersText(const ConnectionModel& connection) {
  std::string text;
  WriteParametersText(connection, text);
  return text;
}

void WriteParametersText(const ConnectionModel& connection, std::string& text) {
  // Sized once, then written in place: no growth and no check per piece.
  std::size_t size = 0;
  // The separator is counted from the second pair on; size is non-zero by then even for an empty
  // key and value, because of the "=". For a=1 and bc=20 that is 3, then 3 + 1 + 2 + 1 + 2 = 9,
  // the length of "a=1;bc=20". The writing loop below must produce exactly this many characters.
  for (const auto& [key, value] : connection.parameters) size += (size == 0 ? 0 : 1) + key.size() + 1 + value.size();
  text.resize(size);
  char* out = text.data();
  for (const auto& [key, value] : connection.parameters) {
    if (out != text.data()) *out++ = ';';
    out = std::copy(key.begin(), key.end(), out);
    *out++ = '=';
    out = std::copy(value.begin(), value.end(), out);
  }
}

}  // namespace sim::detail
