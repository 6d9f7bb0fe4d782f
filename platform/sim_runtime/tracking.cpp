#include "platform/sim_runtime/tracking.h"

namespace sim::detail {
namespace {
constinit Counters counters;
constinit std::atomic<bool> shuttingDown{false};
}  // namespace

Counters& TheCounters() { return counters; }

bool ShuttingDown() { return shuttingDown.load(std::memory_order_acquire); }
void SetShuttingDown() { shuttingDown.store(true, std::memory_order_release); }

void PendingWork::Add() {
  std::lock_guard lock(mutex_);
  ++count_;
}

void PendingWork::Done() {
  std::lock_guard lock(mutex_);
  if (--count_ == 0) zero_.notify_all();
}

std::int64_t PendingWork::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool PendingWork::WaitZero(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return zero_.wait_for(lock, timeout, [this] { return count_ == 0; });
}

PendingWork& ThePendingWork() {
  // Never destroyed: answers may still finish on runtime threads while the process exits.
  static PendingWork* work = new PendingWork();
  return *work;
}

}  // namespace sim::detail
