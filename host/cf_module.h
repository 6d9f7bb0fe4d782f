// The three entry points of a framework plug-in module, as the framework calls them.
#pragma once

#include <cstdint>

#include "host/cf_types.h"

extern "C" {
using PFN_CfInitModule = CFRESULT (*)();
using PFN_CfExitModule = CFRESULT (*)();
// Class id, context (not used by every module), interface id, creation name (may be null), out-pointer.
using PFN_CfCreateInstanceModule = CFRESULT (*)(const CFUUID* classId, std::uintptr_t context,
                                                const CFUUID* interfaceId, CFSTR name, void** out);
}
