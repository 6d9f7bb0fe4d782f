// What the simulated runtime counts: the objects it has handed out, the references it holds on
// its callers' replies and sinks, its pending answers and its active subscriptions. The counters
// are constant-initialised atomics, so they outlive every object they count.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace sim::detail {

struct Counters {
  std::atomic<std::int64_t> liveObjects{0};
  std::atomic<std::int64_t> heldReplies{0};
  std::atomic<std::int64_t> heldSinks{0};
  std::atomic<std::int64_t> activeSubscriptions{0};
};
Counters& TheCounters();

// Set once the process-wide runtime is being destroyed: from then on the runtime gives back no
// reference on its callers' objects, whose code may already be gone.
bool ShuttingDown();
void SetShuttingDown();

// A base of every object the runtime hands out: counted from construction to destruction.
class LiveObject {
 protected:
  LiveObject() { TheCounters().liveObjects.fetch_add(1, std::memory_order_relaxed); }
  LiveObject(const LiveObject&) : LiveObject() {}
  LiveObject& operator=(const LiveObject&) = default;
  ~LiveObject() { TheCounters().liveObjects.fetch_sub(1, std::memory_order_relaxed); }
};

// Answers scheduled and not yet delivered. WaitIdle blocks on it until it drops to 0. The count
// is an atomic, so that an answer takes no lock for it; only its drop to 0 while someone waits
// takes the lock, to wake the waiters.
class PendingWork {
 public:
  void Add() { count_.fetch_add(1, std::memory_order_relaxed); }
  void Done();
  std::int64_t Count() const { return count_.load(std::memory_order_acquire); }
  bool WaitZero(std::chrono::milliseconds timeout) const;

 private:
  std::atomic<std::int64_t> count_{0};
  mutable std::mutex mutex_;  // orders a drop to 0 with a waiter's test before it sleeps
  mutable std::condition_variable zero_;
  mutable int waiters_ = 0;  // guarded by mutex_
};
PendingWork& ThePendingWork();

// Marks one pending answer for as long as it lives (move-only).
class PendingToken {
 public:
  PendingToken() { ThePendingWork().Add(); }
  PendingToken(PendingToken&& other) noexcept : active_(other.active_) { other.active_ = false; }
  PendingToken& operator=(PendingToken&&) = delete;
  PendingToken(const PendingToken&) = delete;
  ~PendingToken() {
    if (active_) ThePendingWork().Done();
  }

 private:
  bool active_ = true;
};

}  // namespace sim::detail
