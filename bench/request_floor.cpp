/*
 * Carries requests through two threads: the worker pops each one, makes one or two round trips to
 * the runtime thread, then completes the client's window.
 */
#include "bench/request_floor.h"

#include "platform/os/thread_identity.h"

namespace bench {

RequestFloor::RequestFloor() : worker_([this] { Work(); }), runtimeThread_([this] { RunRuntime(); }) {}

RequestFloor::~RequestFloor() {
  // The worker goes first, as it may still need the runtime thread's answers; requests queued
  // before the stop are still completed.
  work_.Push(new Request{nullptr, false, true});
  worker_.join();
  runtime_.Push(new Reply{nullptr, true});
  runtimeThread_.join();
}

void RequestFloor::Post(ClientWindow* window, bool lookup) { work_.Push(new Request{window, lookup, false}); }

// One allocation for the request, one for the runtime's answer: the floor's two.
void RequestFloor::RoundTrip() {
  runtime_.Push(new Reply{&event_, false});
  event_.WaitAndReset();
}

void RequestFloor::Work() {
  vcs_os::SetCurrentThreadName(kWorkerThread);
  for (;;) {
    Request* request = work_.Pop();
    // Copied out because the request is deleted before the loop decides whether to end.
    const bool stop = request->stop;
    if (!stop) {
      if (request->lookup) RoundTrip();
      RoundTrip();
      request->window->Complete();
    }
    delete request;
    if (stop) return;
  }
}

void RequestFloor::RunRuntime() {
  vcs_os::SetCurrentThreadName(kRuntimeThread);
  for (;;) {
    Reply* answer = runtime_.Pop();
    const bool stop = answer->stop;
    if (!stop) answer->event->Set();
    delete answer;
    if (stop) return;
  }
}

}  // namespace bench
