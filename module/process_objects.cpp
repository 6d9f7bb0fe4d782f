// The one home of the module's process-wide objects. Within this file C++ builds the objects
// in the order of their definitions and destroys them in the reverse order: that order is the
// module's load and unload order, so it must not change.
#include "module/process_objects.h"

#include "module/connection_source_module.h"

namespace HmiGfx {

// Constant-initialised: a message before the engine is created finds the zero word.
constinit CTraceEngine g_traceEngine;

namespace {
CTraceEngineLifetime g_traceEngineLifetime(g_traceEngine);  // first built, last destroyed
}  // namespace

const CCallChecksFlags g_callChecksFlags(g_traceEngine);

namespace {
const CModuleTraceFlags g_moduleTraceFlags(g_traceEngine);
}  // namespace

CRecursiveMutex g_brokerLock;

namespace {
CConnectionSourceBroker* g_brokerSlot VCS_GUARDED_BY(g_brokerLock) = nullptr;
CVantGfxConnectionSourceModule g_module;

}  // namespace

const CModuleTraceFlags& ModuleTraceFlags() { return g_moduleTraceFlags; }
CConnectionSourceBroker*& BrokerSlot() { return g_brokerSlot; }
CVantGfxConnectionSourceModule& TheModule() { return g_module; }

}  // namespace HmiGfx
