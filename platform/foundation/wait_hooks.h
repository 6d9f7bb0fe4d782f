// Test hooks that make waits time out at once: a number of next waits of any thread, and
// every wait on chosen events. Any thread may call; one mutex guards both.
// Never destroyed, so that waits during other libraries' static destruction stay safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

namespace norv_standin {

class WaitHooks {
 public:
  static WaitHooks& Instance();

  void TimeOutNext(std::uint32_t count);
  void TimeOutOn(const void* event);
  void Forget(const void* event);  // the event is gone; its address may be reused
  void Clear();
  // Whether this wait on event is to time out at once; consumes one of the next waits.
  bool TakeTimeOut(const void* event);

 private:
  WaitHooks() = default;

  std::mutex mutex_;
  std::uint32_t next_timeouts_ = 0;     // guarded by mutex_
  std::set<const void*> timeout_on_;  // guarded by mutex_
};

}  // namespace norv_standin
