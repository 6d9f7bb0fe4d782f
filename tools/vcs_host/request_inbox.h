// Where the callback objects of one request leave what the module delivered, and how the
// host waits until the module is done with the request: the module holds references on the
// callback object while the request is under way, so the request is over when only the
// host's own reference is left. Shared (by shared_ptr) between the host and the callback
// object; Deliver and ReferenceDropped come from any thread, the rest from the host's.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "tools/vcs_host/completion.h"

namespace vcs_host {

class RequestInbox {
 public:
  // Called for every completion as it arrives (for printing at once), then kept. timed: each
  // completion gets the time from the inbox's creation (just before the call) to its arrival.
  // tag: the request's number and script line, given to every completion. No member
  // initializers: the default argument below cannot use them inside this class; {} gives 0.
  struct Tag {
    std::uint64_t request;
    int line;
  };
  // kept false: completions are only handed to onArrival (a long-lived subscription would
  // otherwise keep every notification).
  explicit RequestInbox(std::function<void(const Completion&)> onArrival = {}, bool timed = true, Tag tag = {},
                        bool kept = true);

  // For a request the host stopped waiting for: what still comes is handed to onArrival;
  // returns what came before.
  std::vector<Completion> HandLateArrivals(std::function<void(const Completion&)> onArrival);
  void Deliver(Completion completion);
  void ReferenceDropped();

  // Waits until done() holds, re-testing after every delivery and dropped reference; false
  // when limit passed first.
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  std::vector<Completion> Completions() const;

 private:
  const std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
  const bool timed_;
  const Tag tag_;
  const bool kept_;
  mutable std::mutex mutex_;
  std::function<void(const Completion&)> onArrival_;  // guarded by mutex_; called without it
  std::condition_variable changed_;
  std::vector<Completion> completions_;  // guarded by mutex_
};

}  // namespace vcs_host
