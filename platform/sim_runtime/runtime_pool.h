// The runtime's own threads: a small pool that runs tasks when they are due, each task on any
// thread or on one chosen thread. Owned by the engine; Post may be called from any thread,
// including the pool's own. Tasks must not throw.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sim_runtime/small_task.h"

namespace sim::detail {

class RuntimePool {
 public:
  using Clock = std::chrono::steady_clock;
  using Task = SmallTask;
  static constexpr int kAnyThread = -1;

  explicit RuntimePool(int threadCount);
  ~RuntimePool();
  RuntimePool(const RuntimePool&) = delete;
  RuntimePool& operator=(const RuntimePool&) = delete;

  void Post(Task task, Clock::time_point due, int thread = kAnyThread);
  // Ends the threads after their current task. Returns false when some thread did not end
  // within the grace time (it is then left running, detached, and the pool must not be freed).
  bool Stop(std::chrono::milliseconds grace);

  int ThreadCount() const { return static_cast<int>(threads_.size()); }
  // The index of the calling pool thread, or kAnyThread off the pool.
  static int CurrentThreadIndex();

 private:
  struct Queued {
    Clock::time_point due;
    std::uint64_t sequence;
    int thread;
    Task task;
  };
  void Run(int index);
  // The earliest queued task that thread index may run; end() when none. Requires mutex_.
  std::vector<Queued>::iterator NextFor(int index);

  std::mutex mutex_;
  std::condition_variable changed_;
  // guarded by mutex_; a vector, which keeps its room: queuing a task costs no allocation
  std::vector<Queued> queue_;
  std::uint64_t sequence_ = 0;   // guarded by mutex_
  bool stopping_ = false;        // guarded by mutex_
  int running_ = 0;              // guarded by mutex_: threads not yet out of their loop
  std::condition_variable ended_;
  std::vector<std::thread> threads_;
};

}  // namespace sim::detail
