#include "platform/sim_runtime/runtime_pool.h"

#include <string>
#include <utility>

#include "platform/os/thread_identity.h"

namespace sim::detail {
namespace {
thread_local int currentIndex = RuntimePool::kAnyThread;
}  // namespace

RuntimePool::RuntimePool(int threadCount) {
  running_ = threadCount;
  for (int index = 0; index < threadCount; ++index) threads_.emplace_back([this, index] { Run(index); });
}

RuntimePool::~RuntimePool() { Stop(std::chrono::seconds(2)); }

void RuntimePool::Post(Task task, Clock::time_point due, int thread) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;  // the task is destroyed unrun, outside the lock
    queue_.push_back(Queued{due, sequence_++, thread, std::move(task)});
  }
  // Any thread may run a task for any thread, so one wake-up serves it; a thread that is busy
  // looks at the queue again before it waits. A task for one chosen thread must reach that
  // thread, which only waking all guarantees.
  if (thread == kAnyThread) {
    changed_.notify_one();
  } else {
    changed_.notify_all();
  }
}

bool RuntimePool::Stop(std::chrono::milliseconds grace) {
  std::vector<Queued> dropped;
  bool allEnded = false;
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
    changed_.notify_all();
    allEnded = ended_.wait_for(lock, grace, [this] { return running_ == 0; });
  }
  for (std::thread& thread : threads_) {
    if (!thread.joinable()) continue;
    if (allEnded && thread.get_id() != std::this_thread::get_id()) {
      thread.join();
    } else {
      thread.detach();
    }
  }
  return allEnded;
}

int RuntimePool::CurrentThreadIndex() { return currentIndex; }

std::vector<RuntimePool::Queued>::iterator RuntimePool::NextFor(int index) {
  auto best = queue_.end();
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->thread != kAnyThread && it->thread != index) continue;
    if (best == queue_.end() || it->due < best->due || (it->due == best->due && it->sequence < best->sequence)) best = it;
  }
  return best;
}

void RuntimePool::Run(int index) {
  currentIndex = index;
  const std::string name = "sim-runtime-" + std::to_string(index);
  vcs_os::SetCurrentThreadName(name);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    auto next = NextFor(index);
    if (next == queue_.end()) {
      changed_.wait(lock);
      continue;
    }
    if (next->due > Clock::now()) {
      const Clock::time_point due = next->due;  // a copy: another thread may take the task meanwhile
      changed_.wait_until(lock, due);
      continue;
    }
    Task task = std::move(next->task);
    // The order of the queue does not matter (NextFor looks at due times and sequence numbers),
    // so the last task fills the gap.
    if (next != queue_.end() - 1) *next = std::move(queue_.back());
    queue_.pop_back();
    lock.unlock();
    task();
    task = nullptr;  // whatever the task held goes before the lock is taken again
    lock.lock();
  }
  --running_;
  ended_.notify_all();
}

}  // namespace sim::detail
