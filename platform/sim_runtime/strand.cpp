#include "platform/sim_runtime/strand.h"

#include <utility>

namespace sim::detail {

void Strand::Post(Step step) {
  std::lock_guard lock(mutex_);
  steps_.push_back(std::move(step));
  if (!scheduled_) {
    scheduled_ = true;
    ScheduleFront();
  }
}

void Strand::Clear() {
  std::list<Step> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(steps_);
  // A queued RunNext finds no step and ends. The dropped steps are destroyed after the lock
  // is released (declared before the guard), since what they hold may call back into us.
}

void Strand::ScheduleFront() {
  const Step& front = steps_.front();
  int thread = RuntimePool::kAnyThread;
  if (front.otherThread && lastThread_ != RuntimePool::kAnyThread) thread = (lastThread_ + 1) % pool_.ThreadCount();
  pool_.Post([self = shared_from_this()] { self->RunNext(); }, front.due, thread);
}

void Strand::RunNext() {
  {
    std::unique_lock lock(mutex_);
    if (steps_.empty()) {
      scheduled_ = false;
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    lastThread_ = RuntimePool::CurrentThreadIndex();
    lock.unlock();
    step.run();
  }
  std::lock_guard lock(mutex_);
  if (steps_.empty()) {
    scheduled_ = false;
  } else {
    ScheduleFront();
  }
}

}  // namespace sim::detail

