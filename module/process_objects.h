// The process-wide objects of the module, all defined in process_objects.cpp and built there
// in this order at load: the trace engine, the flag registrations, the broker lock, the broker
// slot, the module object. They go in the reverse order at unload, the trace engine last, so
// everything built after the engine may trace while it is built and destroyed.
#pragma once

#include <mutex>

#include "tracing/trace_engine.h"
#include "tracing/trace_flags.h"

namespace HmiGfx {

class CConnectionSourceBroker;
class CVantGfxConnectionSourceModule;

const CTraceEngine& TraceEngine();
const CCallChecksFlags& CallChecksFlags();
const CModuleTraceFlags& ModuleTraceFlags();

// Recursive: held around the broker's creation, client registration and unregistration and
// the broker's last release, which may reach back into code that takes it again.
std::recursive_mutex& BrokerLock();
// The one broker, null while none exists. Guarded by BrokerLock().
CConnectionSourceBroker*& BrokerSlot();

CVantGfxConnectionSourceModule& TheModule();

}  // namespace HmiGfx
