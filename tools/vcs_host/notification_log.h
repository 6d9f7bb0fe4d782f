// What the subscriptions of a session delivered, as status changes in the order they came:
// each row of a notification becomes one StatusChange, with the status the host knew before.
// Record runs on the runtime's threads; the rest on the session's thread, which waits here
// for what a script expects (always with a time limit). Shared by shared_ptr between the
// session and the notification sink, which the module may hold a little longer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/vcs_host/completion.h"
#include "tools/vcs_host/status_change.h"

namespace vcs_host {

class NotificationLog {
 public:
  using Entries = std::vector<StatusChange>;

  // What a read found before the subscription: the status, so that its first value is no
  // change, and the REF, so that a notification row without a name is still named.
  void Know(const std::string& name, const std::string& ref, std::optional<std::uint32_t> status);
  // Appends the rows of a notification; returns them as recorded.
  Entries Record(const Completion& notification);
  // Waits until done(all entries) holds or the deadline passes; true when it holds.
  bool WaitUntil(const std::function<bool(const Entries&)>& done, std::chrono::steady_clock::time_point deadline);
  Entries Since(std::size_t first) const;
  std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable grown_;
  Entries entries_;                              // guarded by mutex_
  std::map<std::string, std::uint32_t> known_;  // last status per name; guarded by mutex_
  std::map<std::string, std::string> names_;    // name per REF text; guarded by mutex_
};

// The status changes (first values do not count) among entries from first on.
std::size_t ChangesSince(const NotificationLog::Entries& entries, std::size_t first);

}  // namespace vcs_host
