// Counters of the live values and objects of the framework core, read through
// framework_core_control.h. Each creation counts up once, each destruction down once.
#pragma once

#include <cstdint>

namespace cf_core_standin {

enum class LiveKind { kString, kRef, kSref, kArray, kThreadObject, kCount };

void CountCreated(LiveKind kind);
void CountDestroyed(LiveKind kind);

}  // namespace cf_core_standin
