// Work that the calling thread must not do itself runs on threads of the module's own: the
// end of a broker (its queued requests run, its worker stopped and joined) may take as long
// as those requests, and the thread that released the last component may be one that the end
// waits for (the worker, a runtime thread answering it, a thread inside a client callback).
// All the module's threads are kept in one list and joined in one place. Any thread.
#pragma once

#include <chrono>
#include <functional>

namespace HmiGfx {

// What the allocation gate (module/allocation.h) is asked for before a module thread is
// started, so that tests can see work handed over when no thread can be had.
struct CModuleThreadStart {};

// Queues work for a module thread and returns at once. When no thread can be started the
// work waits for the next one that can, or for WaitForBackgroundWork, which then runs it on
// its own thread.
void RunInBackground(std::function<void()> work);
// True once all work handed over so far has ended and its threads are joined; false when
// limit passed first (the work goes on; its threads stay in the list).
bool WaitForBackgroundWork(std::chrono::milliseconds limit);
// Whether the calling thread is one of the module's own.
bool OnModuleThread();

}  // namespace HmiGfx
