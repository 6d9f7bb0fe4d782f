#include "tools/vcs_host/request_inbox.h"

#include <utility>

namespace vcs_host {

RequestInbox::RequestInbox(std::function<void(const Completion&)> onArrival, bool timed, Tag tag, bool kept)
    : timed_(timed), tag_(tag), kept_(kept), onArrival_(std::move(onArrival)) {}

std::vector<Completion> RequestInbox::HandLateArrivals(std::function<void(const Completion&)> onArrival) {
  std::lock_guard<std::mutex> lock(mutex_);
  onArrival_ = std::move(onArrival);
  return completions_;
}

void RequestInbox::Deliver(Completion completion) {
  completion.arrived = std::chrono::system_clock::now();
  completion.request = tag_.request;
  completion.line = tag_.line;
  if (timed_) {
    completion.took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - created_);
  }
  // Kept and the printer chosen under one lock, so that HandLateArrivals sees every
  // completion exactly once: among those before, or through the printer.
  std::function<void(const Completion&)> onArrival;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_) completions_.push_back(completion);
    onArrival = onArrival_;
  }
  if (onArrival) onArrival(completion);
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
