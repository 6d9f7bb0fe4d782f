// A client callback that blocks holds the worker, and with it every other client's requests:
// the design keeps one worker, so such a stall is made visible instead. A callback on the
// worker that takes longer than the wait limit (a second when there is none) is traced at
// level 2 with its name and time, and counted. Any thread; only calls on a worker are watched.
#pragma once

#include <chrono>
#include <cstdint>

namespace HmiGfx {

// Watches one client callback for its scope.
class CCallbackStallWatch {
 public:
  // name: the callback name (wide, as the lambda command carries it); kept by pointer.
  explicit CCallbackStallWatch(const wchar_t* name);
  ~CCallbackStallWatch();
  CCallbackStallWatch(const CCallbackStallWatch&) = delete;
  CCallbackStallWatch& operator=(const CCallbackStallWatch&) = delete;

 private:
  const wchar_t* name_;
  bool watched_;
  std::chrono::steady_clock::time_point start_;
};

// The stalls counted since the module was loaded.
std::uint64_t CallbackStalls();

}  // namespace HmiGfx
