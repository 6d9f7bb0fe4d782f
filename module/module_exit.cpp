#include "module/module_exit.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/norv_foundation.h"
#include "module/background_work.h"
#include "module/wait_limit.h"
#include "replies/live_sinks.h"
#include "commands/subscription_life.h"
#include "tracing/trace.h"

namespace HmiGfx {
namespace {

// How long the exit waits for the runtime to give back sinks when the host set no wait limit:
// long enough for ended subscriptions to finish their queued deliveries, short enough that a
// runtime that lost an answer does not wedge the host's shutdown.
constexpr std::chrono::milliseconds kExitGrace{2000};
// The runtime's last release of a sink still has to return through the module's code after
// the count has reached 0; a moment's wait lets that return finish before the host unloads.
constexpr std::chrono::milliseconds kReturnGrace{5};

std::chrono::milliseconds SinkWait() {
  const std::uint32_t limit = WaitLimitMs();
  return limit == NORV_INFINITE ? kExitGrace : std::chrono::milliseconds(limit);
}

}  // namespace

// One limit for both waits: the ends of brokers hold sinks while their queued requests run.
CFRESULT QuiesceModule() {
  EndOpenSubscriptions();
  const auto deadline = std::chrono::steady_clock::now() + SinkWait();
  if (!WaitForBackgroundWork(SinkWait())) {
    Tracing::WriteLevel(Tracing::kLevelFailure, "%1: the end of a broker is still running",
                        Tracing::Arg::Text("CfExitModule"));
    return CF_R_FAIL;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (WaitUntilNoSinks(std::max(left, std::chrono::milliseconds(0)))) {
    std::this_thread::sleep_for(kReturnGrace);
    return CF_S_OK;
  }
  Tracing::WriteLevel(Tracing::kLevelFailure, "%1: the runtime still holds %2 sinks of the module",
                      Tracing::Arg::Text("CfExitModule"), Tracing::Arg::U32(LiveSinks()));
  return CF_R_FAIL;
}

}  // namespace HmiGfx
