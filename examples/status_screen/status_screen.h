// A small status screen, as a graphics client builds one on the connection source: it finds
// the connections of a system whose names match a pattern, subscribes to their status, keeps
// a table of them and raises an alarm when one is disturbed.
//
// The screen holds one reference on the connection source, its subscription and its
// notification callback until it is destroyed. Show runs on the screen's own thread and waits
// for the find there (bounded); notifications update the table on the module's threads,
// under the table's lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/cf_connection_source.h"

namespace status_screen {

enum class Colour { kGrey, kYellow, kGreen, kRed };  // disabled, connecting, connected, disturbed
const char* ColourName(Colour colour);

class StatusScreen {
 public:
  explicit StatusScreen(HmiGfx::IConnectionSource* source);  // takes its own reference
  ~StatusScreen();
  StatusScreen(const StatusScreen&) = delete;
  StatusScreen& operator=(const StatusScreen&) = delete;

  // Finds system's connections matching pattern and subscribes to them; "" on success,
  // otherwise what went wrong ("find failed: 0x80000008", "no connection matches").
  std::string Show(const std::string& system, const std::string& pattern,
                   std::chrono::milliseconds limit = std::chrono::seconds(5));

  std::vector<std::string> Connections() const;  // the table's rows, by name
  std::optional<Colour> ColourOf(const std::string& connection) const;
  std::vector<std::string> Alarms() const;  // connections that turned disturbed, in order
  std::string Describe() const;             // "PLANT1::PRESS_PLC green, PLANT1::WELD_ROBOT red"
  std::uint32_t FailedNotifications() const;  // notifications that carried a failure

  // Called by the notification callback on the module's threads.
  void Update(const std::vector<std::string>& names, const std::vector<std::uint32_t>& statuses,
              const std::vector<std::uint32_t>& codes);
  void NoteFailure();

 private:
  class Notifications;

  HmiGfx::IConnectionSource* const source_;
  Notifications* notifications_ = nullptr;                       // one reference
  HmiGfx::IConnectionSourceSubscription* subscription_ = nullptr;  // one reference

  mutable std::mutex mutex_;
  std::map<std::string, std::uint32_t> statuses_;  // guarded by mutex_
  std::vector<std::string> alarms_;                // guarded by mutex_
  std::uint32_t failures_ = 0;                     // guarded by mutex_
};

}  // namespace status_screen
