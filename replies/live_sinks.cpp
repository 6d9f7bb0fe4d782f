#include "replies/live_sinks.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace HmiGfx {
namespace {

std::atomic<std::uint32_t> g_live{0};
std::mutex g_mutex;  // only for the waiters' condition
std::condition_variable g_none;

}  // namespace

void SinkMade() { ++g_live; }

// The notification is sent under the mutex, so that a waiter that has just found the count
// above 0 is already waiting when it comes.
void SinkGone() {
  if (--g_live != 0) return;
  std::lock_guard<std::mutex> guard(g_mutex);
  g_none.notify_all();
}

std::uint32_t LiveSinks() { return g_live.load(); }

bool WaitUntilNoSinks(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(g_mutex);
  return g_none.wait_for(lock, limit, [] { return g_live.load() == 0; });
}

}  // namespace HmiGfx
