/*
 * Bounds waits in tests: HangGuard and Signal set a flag under the mutex before notifying, so a
 * late waiter still sees it, while WaitUntil polls.
 */
#include "tests/support/hang_guard.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace sim_test {

// watch_ is declared last, so its thread starts after the members it uses exist.
HangGuard::HangGuard(std::chrono::milliseconds limit, std::string what)
    : what_(std::move(what)), watch_([this, limit] {
        std::unique_lock lock(mutex_);
        if (left_.wait_for(lock, limit, [this] { return done_; })) return;
        std::fprintf(stderr, "HANG: %s (not done after %lld ms)\n", what_.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // Skips destructors and atexit handlers, which could block on the stuck thread.
        std::_Exit(3);
      }) {}

HangGuard::~HangGuard() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  left_.notify_all();
  watch_.join();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  // Condition comes before deadline, so a limit of 0 still tests it once.
  for (const auto deadline = std::chrono::steady_clock::now() + limit; !condition();) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Signal::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

bool Signal::Wait(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // set_ is never cleared, so later waits succeed at once.
  return changed_.wait_for(lock, limit, [this] { return set_; });
}

bool Signal::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

}  // namespace sim_test
