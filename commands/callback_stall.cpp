#include "commands/callback_stall.h"

#include <atomic>

#include "host/norv_foundation.h"
#include "module/wait_limit.h"
#include "threading/thread.h"
#include "tracing/trace.h"

namespace HmiGfx {
namespace {

constexpr std::chrono::milliseconds kStallWithoutLimit{1000};

std::atomic<std::uint64_t> g_stalls{0};

std::chrono::milliseconds StallThreshold() {
  const std::uint32_t limit = WaitLimitMs();
  return limit == NORV_INFINITE ? kStallWithoutLimit : std::chrono::milliseconds(limit);
}

void TraceStall(const wchar_t* name, std::chrono::milliseconds held, std::uint64_t stalls) {
  if (!Tracing::LevelEnabled(Tracing::kLevelFailure)) return;
  // The callback names are ASCII.
  char narrow[128] = {};
  for (std::size_t i = 0; name[i] != L'\0' && i + 1 < sizeof narrow; ++i) narrow[i] = static_cast<char>(name[i]);
  Tracing::WriteLevel(Tracing::kLevelFailure, "callback %1 held the worker for %2 ms (stall %3)",
                      Tracing::Arg::Text(narrow), Tracing::Arg::U64(static_cast<std::uint64_t>(held.count())),
                      Tracing::Arg::U64(stalls));
}

}  // namespace

CCallbackStallWatch::CCallbackStallWatch(const wchar_t* name)
    : name_(name), watched_(HmiShd::OnAnyWorker()), start_(watched_ ? std::chrono::steady_clock::now()
                                                                    : std::chrono::steady_clock::time_point{}) {}

CCallbackStallWatch::~CCallbackStallWatch() {
  if (!watched_) return;
  const auto held =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  if (held <= StallThreshold()) return;
  TraceStall(name_, held, g_stalls.fetch_add(1) + 1);
}

std::uint64_t CallbackStalls() { return g_stalls.load(); }

}  // namespace HmiGfx
