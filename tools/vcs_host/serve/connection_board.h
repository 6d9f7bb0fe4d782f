// What the page shows of each connection: its status and code as the subscription last
// delivered them, when the status last changed, how often it changed, and its last few
// notifications. Filled once from a read of the plant, then kept up by notifications, which
// come on the runtime's threads; the event streams take what changed since they last looked.
// Every member function may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/vcs_host/completion.h"
#include "tools/vcs_host/item_text.h"

namespace vcs_host {

class ConnectionBoard {
 public:
  static constexpr std::size_t kRecentNotifications = 10;  // kept per connection for the details

  // The rows of a read (a find over the plant), in its order; replaces what was there.
  void Fill(const Completion& read);
  // A notification: rows of connections the board does not hold are left out.
  void Apply(const Completion& notification);

  std::vector<ItemText> Items() const;  // every connection, as REFs (for the subscription)
  std::size_t Size() const;
  bool Holds(const std::string& name) const;

  // {"event": "connections", "rows": [...]} of the connections whose names match the filter.
  nlohmann::ordered_json ListJson(const std::string& filter) const;
  // The last notifications of one connection, oldest first; an empty array for an unknown name.
  nlohmann::ordered_json RecentJson(const std::string& name) const;
  // The rows that changed since the last call, in board order; empty when nothing changed.
  nlohmann::ordered_json TakeChanged();

 private:
  struct Notice {
    std::chrono::system_clock::time_point time;
    std::optional<FieldValue> status;
    std::optional<std::uint32_t> code;
  };
  struct Row {
    std::string ref;
    std::string name;
    std::optional<FieldValue> status;
    std::optional<std::uint32_t> code;
    std::optional<std::chrono::system_clock::time_point> changed;
    std::uint64_t changes = 0;
    std::deque<Notice> recent;
    bool marked = false;  // in changed_
  };

  static nlohmann::ordered_json RowJson(const Row& row);
  std::optional<std::size_t> Find(const CompletionRow& row) const;  // requires mutex_

  mutable std::mutex mutex_;
  std::vector<Row> rows_;                             // guarded by mutex_
  std::unordered_map<std::string, std::size_t> byRef_;   // guarded by mutex_
  std::unordered_map<std::string, std::size_t> byName_;  // guarded by mutex_
  std::vector<std::size_t> changed_;                  // guarded by mutex_; each row at most once
};

}  // namespace vcs_host
