// The request floor: the road of one request done with plain primitives. A client posts to a
// worker queue (mutex + condition variable); the worker hands the request to a "runtime"
// thread and waits on an event; the runtime thread sets it; the worker calls the client's
// callback, which wakes the client. Four hand-offs; with a name lookup round trip first, six.
// Like the module's worker, this one carries one request at a time through the runtime.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "bench/client_window.h"

namespace bench {

// A queue of pointers with one consumer thread; Pop blocks, nullptr ends the consumer.
template <class T>
class HandOffQueue {
 public:
  void Push(T* item) {
    {
      std::lock_guard lock(mutex_);
      items_.push_back(item);
    }
    changed_.notify_one();
  }
  T* Pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !items_.empty(); });
    T* item = items_.front();
    items_.pop_front();
    return item;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<T*> items_;  // guarded by mutex_
};

// A manual-reset event, as the module waits on one.
class FloorEvent {
 public:
  void Set() {
    {
      std::lock_guard lock(mutex_);
      set_ = true;
    }
    changed_.notify_one();
  }
  void WaitAndReset() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return set_; });
    set_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;  // guarded by mutex_
};

class RequestFloor {
 public:
  // Thread names, for the CPU each thread spends per request.
  static constexpr const char* kWorkerThread = "floor-worker";
  static constexpr const char* kRuntimeThread = "floor-runtime";

  RequestFloor();
  ~RequestFloor();
  RequestFloor(const RequestFloor&) = delete;
  RequestFloor& operator=(const RequestFloor&) = delete;

  // Posts one request; window->Complete() runs on the worker when it is over. lookup adds the
  // name lookup round trip (six hand-offs instead of four).
  void Post(ClientWindow* window, bool lookup);

 private:
  struct Request {
    ClientWindow* window;
    bool lookup;
    bool stop;
  };
  struct Reply {
    FloorEvent* event;
    bool stop;
  };
  void Work();
  void RunRuntime();
  void RoundTrip();

  HandOffQueue<Request> work_;
  HandOffQueue<Reply> runtime_;
  FloorEvent event_;  // the worker's: one request at a time waits on it
  std::thread worker_;
  std::thread runtimeThread_;
};

}  // namespace bench
