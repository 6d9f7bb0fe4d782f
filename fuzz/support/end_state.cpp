/*
 * Lets the shared simulated runtime come to rest, then looks for what is still alive in it and
 * among worker threads, system-source objects, callbacks and framework values.
 * EndRefusedSubscriptions must run first, or subscriptions the runtime kept after a refused end
 * show up in the counts. CheckEndState polls until all is gone or time is up, then reads each
 * count afresh for its texts and total.
 */
#include "fuzz/support/end_state.h"

#include <thread>

#include "fuzz/support/counting_callback.h"
#include "platform/framework_core/framework_core_control.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "platform/system_source/system_source_control.h"

namespace fuzz_support {

namespace {

std::string Text(const sim::Tracking& counts) {
  return "liveObjects " + std::to_string(counts.liveObjects) + ", heldReplies " + std::to_string(counts.heldReplies) +
         ", heldSinks " + std::to_string(counts.heldSinks) + ", pendingAnswers " +
         std::to_string(counts.pendingAnswers) + ", activeSubscriptions " + std::to_string(counts.activeSubscriptions);
}

std::string Text(const client::FrameworkValues& values) {
  return "strings " + std::to_string(values.strings) + ", refs " + std::to_string(values.refs) + ", srefs " +
         std::to_string(values.srefs) + ", arrays " + std::to_string(values.arrays);
}

// Adds the same five counts that Text prints; a further count in Tracking would need a place in
// both.
std::int64_t Sum(const sim::Tracking& counts) {
  return counts.liveObjects + counts.heldReplies + counts.heldSinks + counts.pendingAnswers +
         counts.activeSubscriptions;
}

}  // namespace

void EndRefusedSubscriptions(std::chrono::milliseconds limit) {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  // The result is ignored here: if the runtime is still busy later, CheckEndState waits again and
  // reports it.
  runtime.WaitIdle(limit);
  if (runtime.KeptAfterRefusedEnd() == 0) return;
  runtime.EndKeptAfterRefusedEnd();
  runtime.WaitIdle(limit);
}

std::int64_t CheckEndState(const client::FrameworkValues& before, std::chrono::milliseconds limit,
                           std::vector<std::string>& problems) {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  // A timeout adds a text but nothing to the returned number, so a result of 0 alone does not mean
  // that problems stayed empty.
  if (!runtime.WaitIdle(limit)) problems.push_back("the simulated runtime still had answers to deliver");
  // Objects go away on the runtime's and the worker's threads: give them a moment.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto settled = [&] {
    return runtime.Counts() == sim::Tracking{} && cf_core_standin::LiveThreadObjects() == 0 &&
           system_source_standin::LiveObjects() == 0 && CountingCallback::Live() == 0 &&
           client::FrameworkValues::Now() == before;
  };
  // The deadline was set after the idle wait, so with a limit of 100 ms both waits together may
  // take about 200 ms.
  while (!settled() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::int64_t alive = 0;
  const sim::Tracking counts = runtime.Counts();
  if (!(counts == sim::Tracking{})) {
    problems.push_back("the runtime still holds: " + Text(counts));
    alive += Sum(counts);
  }
  // Read once, so that test, text and total agree even while threads are still ending.
  if (const std::uint32_t threads = cf_core_standin::LiveThreadObjects(); threads != 0) {
    problems.push_back(std::to_string(threads) + " worker thread objects left");
    alive += threads;
  }
  if (const auto objects = system_source_standin::LiveObjects(); objects != 0) {
    problems.push_back(std::to_string(objects) + " system-source objects left");
    alive += objects;
  }
  if (const std::int64_t callbacks = CountingCallback::Live(); callbacks != 0) {
    problems.push_back(std::to_string(callbacks) + " callback objects left");
    alive += callbacks;
  }
  // Measured against the snapshot, not zero: 10 strings before and 12 now, all else equal, add 2.
  if (const client::FrameworkValues now = client::FrameworkValues::Now(); !(now == before)) {
    problems.push_back("framework values: " + Text(now) + " (before: " + Text(before) + ")");
    alive += (now.strings + now.refs + now.srefs + now.arrays) - (before.strings + before.refs + before.srefs +
                                                                  before.arrays);
  }
  return alive;
}

}  // namespace fuzz_support
