// The queue between the posting threads and the worker of a thread object. Each queued
// command carries one reference, which whoever takes it out releases. Once stopped the
// queue accepts nothing more; the worker leaves as soon as it sees the stop.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "host/cf_thread.h"

namespace cf_core_standin {

struct CommandQueue {
  // Takes over one reference of command; false (reference not taken) once stopped.
  bool Push(HmiShd::ICommand* command);
  // Blocks until a command is queued or the queue is stopped; null when stopped.
  HmiShd::ICommand* WaitPop();
  void RequestStop();
  // Releases every still queued command, unexecuted.
  void ReleaseQueued();

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<HmiShd::ICommand*> commands;  // guarded by mutex; one reference each
  bool stopped = false;                    // guarded by mutex
  bool started = false;                    // guarded by mutex; a worker was started once
};

}  // namespace cf_core_standin
