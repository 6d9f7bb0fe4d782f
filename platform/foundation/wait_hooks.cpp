/*
 * Decides for each wait whether it is to fail at once, from a countdown shared by all threads and
 * a set of event addresses.
 */
#include "platform/foundation/wait_hooks.h"

namespace norv_standin {

WaitHooks& WaitHooks::Instance() {
  static WaitHooks& hooks = *new WaitHooks;  // never destroyed, see the header
  return hooks;
}

void WaitHooks::TimeOutNext(std::uint32_t count) {
  std::lock_guard lock(mutex_);
  // Replaces the count and does not add to it: 3 and then 1 leaves 1.
  next_timeouts_ = count;
}

void WaitHooks::TimeOutOn(const void* event) {
  std::lock_guard lock(mutex_);
  timeout_on_.insert(event);
}

void WaitHooks::Forget(const void* event) {
  std::lock_guard lock(mutex_);
  timeout_on_.erase(event);
}

void WaitHooks::Clear() {
  std::lock_guard lock(mutex_);
  next_timeouts_ = 0;
  timeout_on_.clear();
}

bool WaitHooks::TakeTimeOut(const void* event) {
  std::lock_guard lock(mutex_);
  // The countdown is used up first, even by waits on chosen events.
  if (next_timeouts_ > 0) {
    --next_timeouts_;
    return true;
  }
  return timeout_on_.count(event) != 0;
}

}  // namespace norv_standin
