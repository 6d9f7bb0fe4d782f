// For tests that link the module's core: every command, subscription handle, subscription and
// sink of the module has been released. Objects go on the runtime's and the worker's threads
// a moment after their last reference, so the check waits a bounded moment.
#pragma once

#include <gtest/gtest.h>

#include "module/live_objects.h"
#include "replies/live_sinks.h"
#include "tests/support/hang_guard.h"

namespace sim_test {

inline void ExpectModuleObjectsReleased() {
  using HmiGfx::LiveKind;
  using HmiGfx::LiveObjects;
  const auto released = [] {
    return LiveObjects(LiveKind::kCommand) == 0 && LiveObjects(LiveKind::kHandle) == 0 &&
           LiveObjects(LiveKind::kSubscription) == 0 && HmiGfx::LiveSinks() == 0;
  };
  EXPECT_TRUE(WaitUntil(released)) << "the module still holds " << LiveObjects(LiveKind::kCommand) << " commands, "
                                   << LiveObjects(LiveKind::kHandle) << " handles, "
                                   << LiveObjects(LiveKind::kSubscription) << " subscriptions, "
                                   << HmiGfx::LiveSinks() << " sinks";
}

}  // namespace sim_test
