// A sequence of steps run one after another on the runtime's threads: a step starts only when
// the one before has returned. The steps of one answer form a strand, and so do the deliveries
// of one subscription. A step may ask to run on another thread than the step before it.
// Created through Engine::NewStrand (held by shared_ptr), which hands a strand out again once
// it is idle and only the engine holds it; Post and Clear from any thread.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/sim_runtime/runtime_pool.h"
#include "platform/sim_runtime/small_task.h"
#include "platform/sim_runtime/tracking.h"

namespace sim::detail {

struct Step {
  PendingToken pending;  // declared first: it ends after what the step holds has gone
  SmallTask run;
  RuntimePool::Clock::time_point due = RuntimePool::Clock::now();
  bool otherThread = false;  // run on another thread than the step before
};

class Strand : public std::enable_shared_from_this<Strand> {
 public:
  explicit Strand(RuntimePool& pool) : pool_(pool) {}

  void Post(Step step);
  // Drops the steps not yet started; what they held is given back before Clear returns.
  void Clear();
  // For a strand that is handed out again: true, and it starts as a new one, when it holds no
  // step and none is scheduled.
  bool Restart();

 private:
  void RunNext();
  void ScheduleFront();  // requires mutex_ and a step
  Step PopFront();       // requires mutex_ and a step

  RuntimePool& pool_;
  std::mutex mutex_;
  // The steps in order, guarded by mutex_: the first in front_, the others in rest_ (rest_ is
  // empty while front_ is). Most strands hold one step at a time, which then costs no allocation.
  std::optional<Step> front_;
  std::list<Step> rest_;
  bool scheduled_ = false;  // guarded by mutex_: a RunNext is queued or running
  int lastThread_ = RuntimePool::kAnyThread;  // guarded by mutex_: where the last step ran
};

}  // namespace sim::detail
