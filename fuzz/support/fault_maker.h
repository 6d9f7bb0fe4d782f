// Runtime faults drawn from fuzz data: any operation of the simulated runtime, any kind of
// fault it can play, codes with and without bit 31, parts, delays, entry counts claimed,
// once or sticky.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/support/held_back.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace fuzz_support {

// Arms one fault in the simulated runtime; what held names is left out. refusedEnds: a
// refusal or failure of SubscriptionEnd is armed as drawn; otherwise it becomes a late answer
// (for a caller whose end-state check cannot tell a subscription the runtime kept by its own
// choice from one the module leaked).
void InjectRandomFault(FuzzedDataProvider& data, const HeldBack& held, bool refusedEnds = false);

}  // namespace fuzz_support
