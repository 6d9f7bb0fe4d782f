// The process-wide objects of the module, all defined in process_objects.cpp and built there
// in this order at load: the trace engine, the flag registrations, the broker lock, the broker
// slot, the module object. They go in the reverse order at unload, the trace engine last, so
// everything built after the engine may trace while it is built and destroyed.
#pragma once

#include "module/thread_annotations.h"
#include "tracing/trace_engine.h"
#include "tracing/trace_flags.h"

namespace HmiGfx {

class CConnectionSourceBroker;
class CVantGfxConnectionSourceModule;

// The engine and the flags are read on every trace call, switched off or not: they are
// reached directly, as symbols of this library (no call, no lookup table), see tracing/trace.h.
// A Windows DLL's symbols are its own anyway, unless it exports them.
#if defined(__GNUC__) && !defined(_WIN32)
#define VCS_LIBRARY_INTERNAL __attribute__((visibility("hidden")))
#else
#define VCS_LIBRARY_INTERNAL
#endif
extern constinit CTraceEngine g_traceEngine VCS_LIBRARY_INTERNAL;
extern const CCallChecksFlags g_callChecksFlags VCS_LIBRARY_INTERNAL;
inline const CTraceEngine& TraceEngine() { return g_traceEngine; }
inline const CCallChecksFlags& CallChecksFlags() { return g_callChecksFlags; }
const CModuleTraceFlags& ModuleTraceFlags();

// Recursive: held around the broker's creation, client registration and unregistration and
// the emptying of the slot, which may reach back into code that takes it again. Never held
// while a broker ends: its worker's callbacks may make and release components meanwhile.
extern CRecursiveMutex g_brokerLock VCS_LIBRARY_INTERNAL;
inline CRecursiveMutex& BrokerLock() VCS_RETURN_CAPABILITY(g_brokerLock) { return g_brokerLock; }
// The one broker, null while none exists.
CConnectionSourceBroker*& BrokerSlot() VCS_REQUIRES(g_brokerLock);

CVantGfxConnectionSourceModule& TheModule();

}  // namespace HmiGfx
