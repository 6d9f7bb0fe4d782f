/*
 * Keeps one row per connection in a vector, found through two maps from REF text and name to the
 * row's index. Fill builds the rows from a read, Apply updates them from notifications and queues
 * the index of each changed row, and TakeChanged drains that queue as JSON. Indexes stay valid
 * because rows are removed only by Fill, which rebuilds the maps and the queue with them. The
 * public functions take the one mutex; the private helpers rely on the caller holding it.
 */
#include "tools/vcs_host/serve/connection_board.h"

#include <algorithm>

#include "tools/vcs_host/clock_text.h"
#include "tools/vcs_host/completion_json.h"
#include "tools/vcs_host/property_labels.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/serve/name_filter.h"

namespace vcs_host {

namespace {

using Json = nlohmann::ordered_json;

// "PLANT1::PLC" gives "PLANT1"; a name without "::" gives an empty system.
std::string SystemOf(const std::string& name) {
  const std::size_t separator = name.find("::");
  return separator == std::string::npos ? "" : name.substr(0, separator);
}

void PutCode(Json& json, const std::optional<std::uint32_t>& code) {
  json["code"] = code ? Json(HexCode(*code)) : Json(nullptr);
  json["code_name"] = code ? Json(ResultName(*code)) : Json(nullptr);
}

// The raw status is written even when it has no text: status_text is null for a missing status,
// one that is not a number, or a number StatusText does not know.
void PutStatus(Json& json, const std::optional<FieldValue>& status) {
  json["status"] = status ? FieldJson(*status) : Json(nullptr);
  const bool known = status && status->kind == FieldValue::Kind::kNumber && !StatusText(status->number).empty();
  json["status_text"] = known ? Json(StatusText(status->number)) : Json(nullptr);
}

}  // namespace

void ConnectionBoard::Fill(const Completion& read) {
  std::lock_guard<std::mutex> lock(mutex_);
  rows_.clear();
  byRef_.clear();
  byName_.clear();
  changed_.clear();
  for (const CompletionRow& entry : read.rows) {
    // A row needs both a REF and a name to be found later, and the first of several rows with the
    // same name wins.
    if (!entry.ref || !entry.name || byName_.count(*entry.name) != 0) continue;
    Row row{RefText(*entry.ref), *entry.name, std::nullopt, entry.code, std::nullopt, 0, {}, false};
    for (const auto& [key, value] : entry.properties) {
      if (IsStatusProperty(key)) row.status = value;
    }
    // Both maps take rows_.size() as the index the row is about to get, and must copy its strings
    // before the move below empties them.
    byRef_.emplace(row.ref, rows_.size());
    byName_.emplace(row.name, rows_.size());
    rows_.push_back(std::move(row));
  }
}

// The REF decides when it is known; the name is the fallback for a row that has no REF or one the
// board does not hold.
std::optional<std::size_t> ConnectionBoard::Find(const CompletionRow& row) const {
  if (row.ref) {
    const auto found = byRef_.find(RefText(*row.ref));
    if (found != byRef_.end()) return found->second;
  }
  if (row.name) {
    const auto found = byName_.find(*row.name);
    if (found != byName_.end()) return found->second;
  }
  return std::nullopt;
}

void ConnectionBoard::Apply(const Completion& notification) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const CompletionRow& entry : notification.rows) {
    const std::optional<std::size_t> index = Find(entry);
    if (!index) continue;
    Row& row = rows_[*index];
    // The first notification of a subscription repeats the status the read gave: no change.
    const bool changed = row.status != entry.value || row.code != entry.code;
    if (changed) {
      row.status = entry.value;
      row.code = entry.code;
      row.changed = notification.arrived;
      ++row.changes;
    }
    // Every notification goes into the history, also one that changed nothing; the eleventh pushes
    // out the oldest.
    row.recent.push_back({notification.arrived, entry.value, entry.code});
    if (row.recent.size() > kRecentNotifications) row.recent.pop_front();
    // The mark keeps an index from being queued twice: three changes between two calls of
    // TakeChanged add 3 to the count but give one row, with the latest status.
    if (changed && !row.marked) {
      row.marked = true;
      changed_.push_back(*index);
    }
  }
}

std::vector<ItemText> ConnectionBoard::Items() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ItemText> items;
  items.reserve(rows_.size());
  for (const Row& row : rows_) {
    std::string ignored;
    // A REF that does not parse back is left out, so the list can be shorter than Size().
    if (std::optional<ItemText> item = ParseItemText(row.ref, &ignored)) items.push_back(*item);
  }
  return items;
}

std::size_t ConnectionBoard::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rows_.size();
}

bool ConnectionBoard::Holds(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return byName_.count(name) != 0;
}

// Takes no lock: ListJson and TakeChanged call it with mutex_ held, and locking that mutex again
// in the same thread would deadlock.
Json ConnectionBoard::RowJson(const Row& row) {
  Json json = Json::object();
  json["ref"] = row.ref;
  json["name"] = row.name;
  json["system"] = SystemOf(row.name);
  PutStatus(json, row.status);
  PutCode(json, row.code);
  json["changed"] = row.changed ? Json(IsoTimeText(*row.changed)) : Json(nullptr);
  json["changes"] = row.changes;
  return json;
}

Json ConnectionBoard::ListJson(const std::string& filter) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Json rows = Json::array();
  for (const Row& row : rows_) {
    if (filter.empty() || NameMatches(filter, row.name)) rows.push_back(RowJson(row));
  }
  return Json{{"event", "connections"}, {"rows", std::move(rows)}};
}

Json ConnectionBoard::RecentJson(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Json list = Json::array();
  const auto found = byName_.find(name);
  if (found == byName_.end()) return list;
  for (const Notice& notice : rows_[found->second].recent) {
    Json json = {{"time", IsoTimeText(notice.time)}};
    PutStatus(json, notice.status);
    PutCode(json, notice.code);
    list.push_back(std::move(json));
  }
  return list;
}

Json ConnectionBoard::TakeChanged() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Indexes are queued in order of arrival; sorting them restores board order, since an index is
  // the row's place in the read.
  std::sort(changed_.begin(), changed_.end());
  Json rows = Json::array();
  for (const std::size_t index : changed_) {
    // Without clearing the mark, later changes of this row would never be queued again.
    rows_[index].marked = false;
    rows.push_back(RowJson(rows_[index]));
  }
  changed_.clear();
  return rows;
}

}  // namespace vcs_host
