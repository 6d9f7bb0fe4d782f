#include "tools/vcs_host/notification_log.h"

#include <algorithm>

#include "tools/vcs_host/item_text.h"

namespace vcs_host {

namespace {

std::optional<std::uint32_t> StatusOf(const CompletionRow& row) {
  if (!row.value || row.value->kind != FieldValue::Kind::kNumber) return std::nullopt;
  return row.value->number;
}

}  // namespace

void NotificationLog::Know(const std::string& name, const std::string& ref, std::optional<std::uint32_t> status) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (status) known_[name] = *status;
  if (!ref.empty()) names_[ref] = name;
}

NotificationLog::Entries NotificationLog::Record(const Completion& notification) {
  Entries recorded;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const CompletionRow& row : notification.rows) {
      StatusChange change;
      change.time = notification.arrived;
      change.steady = std::chrono::steady_clock::now();
      change.ref = row.ref ? RefText(*row.ref) : "";
      change.name = row.name && !row.name->empty() ? *row.name : change.ref;
      if (const auto named = names_.find(change.ref); change.name == change.ref && named != names_.end()) {
        change.name = named->second;
      }
      change.to = StatusOf(row);
      change.code = row.code.value_or(notification.resultCode);
      if (const auto known = known_.find(change.name); known != known_.end()) change.from = known->second;
      if (change.to) known_[change.name] = *change.to;
      entries_.push_back(change);
      recorded.push_back(change);
    }
  }
  grown_.notify_all();
  return recorded;
}

bool NotificationLog::WaitUntil(const std::function<bool(const Entries&)>& done,
                                std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  return grown_.wait_until(lock, deadline, [&] { return done(entries_); });
}

NotificationLog::Entries NotificationLog::Since(std::size_t first) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (first >= entries_.size()) return {};
  return Entries(entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end());
}

std::size_t NotificationLog::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

std::size_t ChangesSince(const NotificationLog::Entries& entries, std::size_t first) {
  if (first >= entries.size()) return 0;
  return static_cast<std::size_t>(std::count_if(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(),
                                                [](const StatusChange& change) { return change.IsChange(); }));
}

}  // namespace vcs_host
