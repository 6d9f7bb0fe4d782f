// The framework's SREF functions: a REF and a name, each owned by the SREF.
#include <new>

#include "host/cf_core.h"
#include "platform/framework_core/live_counts.h"

using cf_core_standin::CountCreated;
using cf_core_standin::CountDestroyed;
using cf_core_standin::LiveKind;

namespace {

SREF NewSref() {
  SREF made = new (std::nothrow) CFSREFDATA{nullptr, nullptr};
  if (made != nullptr) CountCreated(LiveKind::kSref);
  return made;
}

}  // namespace

extern "C" {

CFRESULT CfCreateSREF(SREF* out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  *out = NewSref();
  return *out == nullptr ? CF_R_OUT_OF_MEMORY : CF_S_OK;
}

// The copy is built apart and reaches *out only when both parts are copied, so a failed copy
// leaves *out null. A null source is a valid value and copies to null with CF_S_OK.
CFRESULT CfCopySREF(SREF source, SREF* out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  *out = nullptr;
  if (source == nullptr) return CF_S_OK;
  SREF copy = NewSref();
  if (copy == nullptr) return CF_R_OUT_OF_MEMORY;
  CFRESULT result = CfCopyREF(source->ref, &copy->ref);
  if (CF_SUCCEEDED(result)) result = CfCopyString(source->name, &copy->name);
  if (CF_FAILED(result)) {
    // NewSref set both members to null, so a copy whose name was never reached passes null to
    // CfDestroyString, which frees nothing.
    CfDestroySREF(copy);
    return result;
  }
  *out = copy;
  return CF_S_OK;
}

CFRESULT CfDestroySREF(SREF sref) {
  if (sref == nullptr) return CF_S_OK;
  // The parts go first, while sref can still be read.
  CfDestroyREF(sref->ref);
  CfDestroyString(sref->name);
  delete sref;
  CountDestroyed(LiveKind::kSref);
  return CF_S_OK;
}

}  // extern "C"
