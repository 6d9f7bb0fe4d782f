#include "platform/sim_runtime/tracking.h"

namespace sim::detail {
namespace {
constinit Counters counters;
constinit std::atomic<bool> shuttingDown{false};
}  // namespace

Counters& TheCounters() { return counters; }

bool ShuttingDown() { return shuttingDown.load(std::memory_order_acquire); }
void SetShuttingDown() { shuttingDown.store(true, std::memory_order_release); }

void PendingWork::Done() {
  if (count_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // A waiter tests the count and sleeps under the lock, so taking it here cannot fall between
  // the two: the waiter has either seen 0 or is asleep and gets woken.
  std::lock_guard lock(mutex_);
  if (waiters_ > 0) zero_.notify_all();
}

bool PendingWork::WaitZero(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  ++waiters_;
  const bool zero = zero_.wait_for(lock, timeout, [this] { return Count() == 0; });
  --waiters_;
  return zero;
}

PendingWork& ThePendingWork() {
  // Never destroyed: answers may still finish on runtime threads while the process exits.
  static PendingWork* work = new PendingWork();
  return *work;
}

}  // namespace sim::detail
