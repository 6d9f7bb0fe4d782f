// A manual-reset event: once set it stays set, releasing every waiter, until reset. Made by
// NorvCreateEvent and owned by whoever destroys it; any thread may set, reset and wait.
// The mutex guards the flag, the condition variable wakes the waiters.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace norv_standin {

class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool initially_set);
  ~ManualResetEvent();
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;

  void Set();
  void Reset();
  // true once the event is set; false when timeout_ms passed first (NORV_INFINITE: no limit).
  bool Wait(std::uint32_t timeout_ms);

  static std::uint32_t Live();  // events constructed and not yet destroyed

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_;  // guarded by mutex_
};

}  // namespace norv_standin
