#include "replies/live_sinks.h"

#include <atomic>
#include <condition_variable>

#include "module/thread_annotations.h"

namespace HmiGfx {
namespace {

std::atomic<std::uint32_t> g_live{0};
CMutex g_mutex;  // guards no field: only the waiters' condition
std::condition_variable_any g_none;

}  // namespace

void SinkMade() { ++g_live; }

// The notification is sent under the mutex, so that a waiter that has just found the count
// above 0 is already waiting when it comes.
void SinkGone() {
  if (--g_live != 0) return;
  CLockGuard guard(g_mutex);
  g_none.notify_all();
}

std::uint32_t LiveSinks() { return g_live.load(); }

bool WaitUntilNoSinks(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  CUniqueLock lock(g_mutex);
  while (g_live.load() != 0) {
    if (g_none.wait_until(lock, deadline) == std::cv_status::timeout) return g_live.load() == 0;
  }
  return true;
}

}  // namespace HmiGfx
