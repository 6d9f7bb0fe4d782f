#include "platform/sim_runtime/strand.h"

#include <utility>

namespace sim::detail {

void Strand::Post(Step step) {
  std::lock_guard lock(mutex_);
  if (front_) {
    rest_.push_back(std::move(step));
  } else {
    front_.emplace(std::move(step));
  }
  if (!scheduled_) {
    scheduled_ = true;
    ScheduleFront();
  }
}

void Strand::Clear() {
  std::optional<Step> droppedFront;
  std::list<Step> dropped;
  std::lock_guard lock(mutex_);
  if (front_) {
    droppedFront.emplace(std::move(*front_));
    front_.reset();
  }
  dropped.swap(rest_);
  // A queued RunNext finds no step and ends. The dropped steps are destroyed after the lock
  // is released (declared before the guard), since what they hold may call back into us.
}

bool Strand::Restart() {
  std::lock_guard lock(mutex_);
  if (front_ || scheduled_) return false;
  lastThread_ = RuntimePool::kAnyThread;
  return true;
}

void Strand::ScheduleFront() {
  const Step& front = *front_;
  int thread = RuntimePool::kAnyThread;
  if (front.otherThread && lastThread_ != RuntimePool::kAnyThread) thread = (lastThread_ + 1) % pool_.ThreadCount();
  pool_.Post([self = shared_from_this()] { self->RunNext(); }, front.due, thread);
}

Step Strand::PopFront() {
  Step step = std::move(*front_);
  front_.reset();
  if (!rest_.empty()) {
    front_.emplace(std::move(rest_.front()));
    rest_.pop_front();
  }
  return step;
}

void Strand::RunNext() {
  {
    std::unique_lock lock(mutex_);
    if (!front_) {
      scheduled_ = false;
      return;
    }
    Step step = PopFront();
    lastThread_ = RuntimePool::CurrentThreadIndex();
    lock.unlock();
    step.run();
  }
  std::lock_guard lock(mutex_);
  if (!front_) {
    scheduled_ = false;
  } else {
    ScheduleFront();
  }
}

}  // namespace sim::detail

