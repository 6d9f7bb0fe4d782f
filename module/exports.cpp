// The plug-in's three entry points, the only symbols the library exports (see exports.map
// and, for the Windows DLL, exports.def).
#include <cstdint>
#include <type_traits>

#include "host/cf_module.h"
#include "module/connection_source_module.h"
#include "module/module_exit.h"
#include "module/process_objects.h"

#if defined(_WIN32)
#define VCS_EXPORT __declspec(dllexport)
#else
#define VCS_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

VCS_EXPORT CFRESULT CfInitModule() { return HmiGfx::TheModule().InitModule(); }

// The host may unload the library as soon as this returns 0: see module/module_exit.h.
VCS_EXPORT CFRESULT CfExitModule() {
  HmiGfx::TheModule().ReleaseRegistry();
  const CFRESULT quiet = HmiGfx::QuiesceModule();
  const CFRESULT exited = HmiGfx::TheModule().ExitModule();
  return CF_FAILED(quiet) ? quiet : exited;
}

// The class id is looked at before anything else: a missing or foreign one is no class of
// this module, whatever else is missing. A missing interface id cannot be asked for.
VCS_EXPORT CFRESULT CfCreateInstanceModule(const CFUUID* classId, std::uintptr_t context, const CFUUID* interfaceId,
                                           CFSTR name, void** out) {
  if (classId == nullptr || !(*classId == HmiGfx::CLSID_ConnectionSource)) return CF_R_CLASS_NOT_AVAILABLE;
  const CFUUID classIdCopy = *classId;
  if (interfaceId == nullptr) return CF_R_INVALID_POINTER;
  const CFUUID interfaceIdCopy = *interfaceId;
  return HmiGfx::TheModule().CreateInstance(classIdCopy, context, interfaceIdCopy, name, out);
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&CfInitModule), PFN_CfInitModule>);
static_assert(std::is_same_v<decltype(&CfExitModule), PFN_CfExitModule>);
static_assert(std::is_same_v<decltype(&CfCreateInstanceModule), PFN_CfCreateInstanceModule>);
