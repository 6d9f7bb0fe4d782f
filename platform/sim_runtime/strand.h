// A sequence of steps run one after another on the runtime's threads: a step starts only when
// the one before has returned. The steps of one answer form a strand, and so do the deliveries
// of one subscription. A step may ask to run on another thread than the step before it.
// Created through Engine::NewStrand (held by shared_ptr); Post and Clear from any thread.
#pragma once

#include <chrono>
#include <list>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/sim_runtime/runtime_pool.h"
#include "platform/sim_runtime/tracking.h"

namespace sim::detail {

struct Step {
  PendingToken pending;  // declared first: it ends after what the step holds has gone
  std::function<void()> run;
  RuntimePool::Clock::time_point due = RuntimePool::Clock::now();
  bool otherThread = false;  // run on another thread than the step before
};

class Strand : public std::enable_shared_from_this<Strand> {
 public:
  explicit Strand(RuntimePool& pool) : pool_(pool) {}

  void Post(Step step);
  // Drops the steps not yet started; what they held is given back before Clear returns.
  void Clear();

 private:
  void RunNext();
  void ScheduleFront();  // requires mutex_

  RuntimePool& pool_;
  std::mutex mutex_;
  std::list<Step> steps_;  // guarded by mutex_; a list: most strands hold one step, and an
                           // empty list costs no allocation
  bool scheduled_ = false;  // guarded by mutex_: a RunNext is queued or running
  int lastThread_ = RuntimePool::kAnyThread;  // guarded by mutex_: where the last step ran
};

}  // namespace sim::detail
