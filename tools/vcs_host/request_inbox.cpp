#include "tools/vcs_host/request_inbox.h"

#include <utility>

namespace vcs_host {

RequestInbox::RequestInbox(std::function<void(const Completion&)> onArrival) : onArrival_(std::move(onArrival)) {}

void RequestInbox::Deliver(Completion completion) {
  if (onArrival_) onArrival_(completion);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    completions_.push_back(std::move(completion));
  }
  changed_.notify_all();
}

void RequestInbox::ReferenceDropped() {
  // Taking the lock orders the drop before a waiter's next test of its condition.
  { std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

bool RequestInbox::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, done);
}

std::vector<Completion> RequestInbox::Completions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return completions_;
}

}  // namespace vcs_host
