// For tests of code that could deadlock: a HangGuard ends the whole test program with a
// message when its scope has not been left within the limit, so that a hang is a failure
// that names itself instead of a program that never ends. WaitUntil polls a condition
// (for states no signal announces, such as a count another library keeps) within a bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sim_test {

class HangGuard {
 public:
  HangGuard(std::chrono::milliseconds limit, std::string what);
  ~HangGuard();
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable left_;
  bool done_ = false;  // guarded by mutex_
  std::string what_;
  std::thread watch_;
};

// True once condition holds; false when limit passed first.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

// A one-shot signal from one thread to another: Wait returns once Set has been called (false
// when limit passed first, so that a broken test fails instead of hanging).
class Signal {
 public:
  void Set();
  bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(5));
  bool IsSet() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;  // guarded by mutex_
};

}  // namespace sim_test
