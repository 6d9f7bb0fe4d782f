// Runtime faults drawn from fuzz data: any operation of the simulated runtime, any kind of
// fault it can play, codes with and without bit 31, parts, delays, once or sticky.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/support/held_back.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace fuzz_support {

// Arms one fault in the simulated runtime; what held names is left out.
void InjectRandomFault(FuzzedDataProvider& data, const HeldBack& held);

}  // namespace fuzz_support
