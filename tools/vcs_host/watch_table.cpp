/*
 * Keeps the rows in the order in which their names first came, through Add or Apply. Both go
 * through RowOf, so a name has one row. Lines turns the rows into aligned text and shortens it to
 * a given height.
 */
#include "tools/vcs_host/watch_table.h"

#include <algorithm>

#include "tools/vcs_host/change_line.h"
#include "tools/vcs_host/clock_text.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/text_table.h"

namespace vcs_host {

void WatchTable::Add(const std::string& name, std::optional<std::uint32_t> status) { RowOf(name).status = status; }

// Finds the row by name or appends an empty one. The reference holds until the next row is
// appended, since that may move the vector's storage.
WatchTable::Row& WatchTable::RowOf(const std::string& name) {
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.name == name; });
  if (found != rows_.end()) return *found;
  rows_.push_back(Row{name, std::nullopt, std::nullopt, std::nullopt, 0});
  return rows_.back();
}

void WatchTable::Apply(const StatusChange& change) {
  Row& row = RowOf(change.name);
  // The code follows every entry, while the time and the count move just for real changes.
  row.code = change.code;
  if (change.IsChange()) {
    row.changed = change.time;
    ++row.changes;
  }
  // An entry without a new status keeps the last known one.
  if (change.to) row.status = change.to;
}

std::vector<std::string> WatchTable::Lines(std::size_t maxLines) const {
  TextTable table = {{"NAME", "STATUS", "CODE", "CHANGED", "CHANGES"}};
  // The 1 is the heading: 4 rows fit into 5 lines. With 5 rows the heading and the closing line
  // leave room for 3, and the text says "2 more".
  const bool cut = maxLines > 0 && rows_.size() + 1 > maxLines;
  const std::size_t shown = cut ? (maxLines > 2 ? maxLines - 2 : 0) : rows_.size();
  for (std::size_t i = 0; i < shown; ++i) {
    const Row& row = rows_[i];
    table.push_back({row.name, StatusWord(row.status), row.code ? HexCode(*row.code) : "-",
                     row.changed ? LocalTimeText(*row.changed) : "-", std::to_string(row.changes)});
  }
  std::vector<std::string> lines = AlignedRows(table);
  if (cut) lines.push_back("  ... " + std::to_string(rows_.size() - shown) + " more (a taller terminal shows them)");
  return lines;
}

}  // namespace vcs_host
