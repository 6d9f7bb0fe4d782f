// The framework's variant functions: init, clear, deep copy and copy through a reference.
// A variant owns its string, REF, SREF or array; a by-reference value points at storage
// that the variant does not own.
#include <cstring>

#include "host/cf_core.h"
#include "platform/framework_core/value_kind.h"
#include "platform/framework_core/variant_content.h"

using cf_core_standin::FindValueKind;
using cf_core_standin::ValueKind;

namespace {

bool IsByRef(CFVARTYPE type) { return (type & CF_VT_BYREF) != 0; }
bool IsArray(CFVARTYPE type) { return (type & CF_VT_SAFEARRAY) != 0; }

// The kind of value a variant of this type holds itself; a plain 48 holds nothing.
const ValueKind* OwnedKind(CFVARTYPE type) {
  if (IsByRef(type) || IsArray(type) || type == CF_VT_VARIANT) return nullptr;
  return FindValueKind(type);
}

// Deep copy of a variant that is not by reference into the empty variant out.
CFRESULT CopyContent(const CFVARIANT& source, CFVARIANT* out) {
  *out = source;
  if (IsByRef(source.vt)) return CF_S_OK;
  if (IsArray(source.vt)) {
    out->parray = nullptr;
    return CfSafeArrayCopy(source.parray, &out->parray);
  }
  const ValueKind* kind = OwnedKind(source.vt);
  if (kind == nullptr) return CF_S_OK;
  out->raw = 0;
  return kind->copy(&source.raw, &out->raw);
}

// Deep copy of the value that a by-reference variant points at, as a plain variant.
CFRESULT CopyReferenced(const CFVARIANT& source, CFVARIANT* out) {
  if (source.byref == nullptr) return CF_R_INVALID_POINTER;
  const auto type = static_cast<CFVARTYPE>(source.vt & ~CF_VT_BYREF);
  if (IsArray(type)) {
    out->vt = type;
    return CfSafeArrayCopy(*source.pparray, &out->parray);
  }
  if (type == CF_VT_VARIANT) return CfVariantCopy(out, source.pvarVal);
  const ValueKind* kind = FindValueKind(type);
  if (kind == nullptr) return CF_R_TYPE_MISMATCH;
  out->vt = type;
  return kind->copy(source.byref, &out->raw);
}

}  // namespace

namespace cf_core_standin {

CFRESULT ReplaceVariant(CFVARIANT* destination, CFVARIANT* value) {
  const CFRESULT cleared = CfVariantClear(destination);
  if (CF_FAILED(cleared)) {
    CfVariantClear(value);
    return cleared;
  }
  *destination = *value;
  CfVariantInit(value);
  return CF_S_OK;
}

}  // namespace cf_core_standin

extern "C" {

void CfVariantInit(CFVARIANT* variant) {
  if (variant != nullptr) std::memset(variant, 0, sizeof(CFVARIANT));
}

CFRESULT CfVariantClear(CFVARIANT* variant) {
  if (variant == nullptr) return CF_R_INVALID_POINTER;
  if (IsArray(variant->vt) && !IsByRef(variant->vt) && variant->parray != nullptr) {
    const CFRESULT destroyed = CfSafeArrayDestroy(variant->parray);
    if (CF_FAILED(destroyed)) return destroyed;
  } else if (const ValueKind* kind = OwnedKind(variant->vt)) {
    kind->destroy(&variant->raw);
  }
  CfVariantInit(variant);
  return CF_S_OK;
}

CFRESULT CfVariantCopy(CFVARIANT* destination, const CFVARIANT* source) {
  if (destination == nullptr || source == nullptr) return CF_R_INVALID_POINTER;
  if (destination == source) return CF_S_OK;
  return cf_core_standin::BuildVariantInto(
      destination, [source](CFVARIANT* value) { return CopyContent(*source, value); });
}

CFRESULT CfVariantCopyInd(CFVARIANT* destination, const CFVARIANT* source) {
  if (destination == nullptr || source == nullptr) return CF_R_INVALID_POINTER;
  if (!IsByRef(source->vt)) return CfVariantCopy(destination, source);
  return cf_core_standin::BuildVariantInto(
      destination, [source](CFVARIANT* value) { return CopyReferenced(*source, value); });
}

}  // extern "C"
