// What CfExitModule guarantees before the host may unload the library: every subscription
// still open is ended, every thread of the module has ended, and the runtime holds none of the
// module's sinks any more, so that no module code can run afterwards. Components that clients
// still hold are not forced down; they keep their broker and its worker.
#pragma once

#include "host/cf_types.h"

namespace HmiGfx {

// 0 once the module is quiet. CF_R_FAIL (traced at level 2) when the end of a broker is still
// running (its worker busy with queued requests) or the runtime still holds sinks of the
// module after the wait limit, or after a short grace without a limit: the library must then
// stay loaded.
CFRESULT QuiesceModule();

}  // namespace HmiGfx
