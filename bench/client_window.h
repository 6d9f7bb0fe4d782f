// ClientWindow: how a benchmark client keeps a number of requests in flight and learns that
// they ended. The floor and the module's benchmarks share it, so both pay the same client
// side: a mutex, a condition variable, one wake-up per completion.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace bench {

class ClientWindow {
 public:
  // Blocks until fewer than limit requests are in flight, then counts one more.
  void Acquire(int limit) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return inFlight_ < limit; });
    ++inFlight_;
  }
  // Called by whatever completes a request, on any thread.
  void Complete() {
    {
      std::lock_guard lock(mutex_);
      --inFlight_;
      ++completed_;
    }
    changed_.notify_one();
  }
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return inFlight_ == 0; });
  }
  std::uint64_t Completed() {
    std::lock_guard lock(mutex_);
    return completed_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int inFlight_ = 0;            // guarded by mutex_
  std::uint64_t completed_ = 0;  // guarded by mutex_
};

}  // namespace bench
