// CfCreateInstance: the classes the framework core makes by class id. The object is made
// with a count of 0; the caller receives it through the requested interface holding the
// one reference that QueryInterface took.
#include <new>

#include "host/cf_core.h"
#include "host/cf_thread.h"
#include "platform/framework_core/thread_object.h"

extern "C" {

// Aggregation (an outer object) is not offered: CF_R_INVALID_ARGUMENTS. context is unused.
CFRESULT CfCreateInstance(const CFUUID& classId, ICfUnknown* outer, const CFUUID& interfaceId,
                          void* /*context*/, void** out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  *out = nullptr;
  if (!(classId == CLSID_CfThreadObject)) return CF_R_CLASS_NOT_AVAILABLE;
  if (outer != nullptr) return CF_R_INVALID_ARGUMENTS;
  auto* object = new (std::nothrow) cf_core_standin::CfThreadObject;
  if (object == nullptr) return CF_R_OUT_OF_MEMORY;
  // Held across the query so that a refused interface frees the object.
  object->AddRef();
  const CFRESULT result = object->QueryInterface(interfaceId, out);
  object->Release();
  return result;
}

}  // extern "C"
