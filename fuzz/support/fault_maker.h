// Runtime faults drawn from fuzz data: any operation of the simulated runtime, any kind of
// fault it can play, codes with and without bit 31, parts, delays, entry counts claimed (with
// the lists' ends there or after their entries), once or sticky.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/support/held_back.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace fuzz_support {

// Arms one fault in the simulated runtime; what held names is left out. A refused or failed
// SubscriptionEnd leaves the subscription with the runtime: the caller ends those with
// EndRefusedSubscriptions (end_state.h) before it takes the end state.
void InjectRandomFault(FuzzedDataProvider& data, const HeldBack& held);

}  // namespace fuzz_support
