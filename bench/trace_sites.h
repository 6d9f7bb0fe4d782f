// One switched-off trace call of each form the module uses, each alone in a function of a
// shared library built like the module: what such a function costs beyond an empty one
// (bench/floor_sites.h) is what the trace call costs when it is off.
#pragma once

#include "bench/floor_sites.h"

namespace bench_sites {

VCS_SITE_API void TraceLevelFailure();       // level 2, one text parameter
VCS_SITE_API void TraceLevelTimeout();       // level 3, one 32-bit parameter
VCS_SITE_API void TraceLevelInfo();          // level 5, a text and a 64-bit parameter
VCS_SITE_API void TraceWide();               // a wide message of level 5
VCS_SITE_API void TracePrecondition();       // a CALLCHECKS report with the returned code's name
VCS_SITE_API void TracePreconditionNoCode(); // a CALLCHECKS report of an operation without a result

}  // namespace bench_sites
