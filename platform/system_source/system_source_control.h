// Control of the stand-in system-source plug-in, for tests and the host program.
#pragma once

#include <cstdint>

namespace system_source_standin {

// Registers the plug-in with the foundation library under "SystemSource". Its lookups are
// answered from the simulated runtime's model: names "SYSTEM::" (kind 0) give the system's
// REF (system id, then five 0), full connection names "SYSTEM::NAME" (any other kind) the
// connection's REF; ids give those names back. Unknown entries come back empty.
void Install();
void Uninstall();

// While unavailable, CreateMainPluginByKey("SystemSource") fails (0x80000009, null).
void SetAvailable(bool available);

// Plug-in objects and result arrays handed out and not yet released.
std::int64_t LiveObjects();

}  // namespace system_source_standin
