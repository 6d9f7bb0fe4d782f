/*
 * Keeps a flag under a mutex, sleeps on a condition variable until it turns true, and counts the
 * live events in a separate process-wide atomic.
 */
#include "platform/foundation/manual_reset_event.h"

#include <atomic>
#include <chrono>

#include "host/norv_foundation.h"

namespace norv_standin {

namespace {
std::atomic<std::uint32_t> g_live_events{0};
}  // namespace

ManualResetEvent::ManualResetEvent(bool initially_set) : set_(initially_set) {
  g_live_events.fetch_add(1, std::memory_order_relaxed);
}

ManualResetEvent::~ManualResetEvent() { g_live_events.fetch_sub(1, std::memory_order_relaxed); }

void ManualResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool ManualResetEvent::Wait(std::uint32_t timeout_ms) {
  std::unique_lock lock(mutex_);
  // Without this branch the constant would be taken as a finite number of milliseconds.
  if (timeout_ms == NORV_INFINITE) {
    changed_.wait(lock, [this] { return set_; });
    return true;
  }
  // The flag is tested before sleeping and after each wake-up, so a spurious wake-up does not end
  // the wait early.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return set_; });
}

std::uint32_t ManualResetEvent::Live() { return g_live_events.load(std::memory_order_relaxed); }

}  // namespace norv_standin
