// The table "watch" shows: one row per watched connection with its status, its code, when it
// last changed and how many changes came; updated from status changes. Pure text.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/vcs_host/status_change.h"

namespace vcs_host {

class WatchTable {
 public:
  struct Row {
    std::string name;
    std::optional<std::uint32_t> status;
    std::optional<std::uint32_t> code;
    std::optional<std::chrono::system_clock::time_point> changed;
    std::size_t changes = 0;
  };

  // The connections in the order to show them, with the status a read found (if any).
  void Add(const std::string& name, std::optional<std::uint32_t> status);
  // A change of a connection not yet shown adds its row.
  void Apply(const StatusChange& change);
  // The heading and one line per connection, lined up; maxLines cuts it (0: no cut), the
  // last line then saying how many rows are left out.
  std::vector<std::string> Lines(std::size_t maxLines = 0) const;
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  Row& RowOf(const std::string& name);

  std::vector<Row> rows_;
};

}  // namespace vcs_host
