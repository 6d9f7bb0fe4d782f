// CfVariantChangeType: the conversions to type 8 (number), 50 (text) and 51 (REF) that the
// framework offers. The result is built apart and only then replaces the destination, so
// the destination may be the source and stays untouched when a conversion is refused.
#include <string>

#include "host/cf_core.h"
#include "platform/framework_core/string_storage.h"
#include "platform/framework_core/value_text.h"
#include "platform/framework_core/variant_content.h"

using cf_core_standin::StringView;

namespace {

constexpr CFVARTYPE kByRefUInt32 = CF_VT_BYREF | CF_VT_UINT32;

CFRESULT StoreNumber(std::uint32_t number, CFVARIANT* out) {
  out->vt = CF_VT_UINT32;
  out->ulVal = number;
  return CF_S_OK;
}

CFRESULT StoreText(std::wstring_view text, CFVARIANT* out) {
  // The type is set only after the allocation succeeds; until then out still counts as empty, so
  // the cleanup in BuildVariantInto has nothing to free.
  out->bstrVal = cf_core_standin::NewString(text);
  if (out->bstrVal == nullptr) return CF_R_OUT_OF_MEMORY;
  out->vt = CF_VT_STRING;
  return CF_S_OK;
}

CFRESULT StoreRef(CFREF ref, CFVARIANT* out) {
  // This also refuses an SREF without a REF, which ToRef passes on as null.
  if (ref == nullptr) return CF_R_TYPE_MISMATCH;
  out->vt = CF_VT_REF;
  return CfCopyREF(ref, &out->refVal);
}

CFRESULT ToNumber(const CFVARIANT& source, CFVARIANT* out) {
  switch (source.vt) {
    case CF_VT_INT32:
    case CF_VT_UINT32:
      // Both types are read through ulVal without a range check, so an INT32 of -1 becomes
      // 4294967295.
      return StoreNumber(source.ulVal, out);
    case kByRefUInt32:
      // A reference without a target is reported as a bad pointer, not as a type mismatch.
      if (source.pulVal == nullptr) return CF_R_INVALID_POINTER;
      return StoreNumber(*source.pulVal, out);
    case CF_VT_STRING:
      // A null string reads as empty text, which ParseUInt32 refuses, so it ends as a type
      // mismatch and not as 0.
      if (const auto number = cf_core_standin::ParseUInt32(StringView(source.bstrVal))) {
        return StoreNumber(*number, out);
      }
      return CF_R_TYPE_MISMATCH;
    default:
      return CF_R_TYPE_MISMATCH;
  }
}

// An SREF reads as its REF when it has one, otherwise as its name.
CFRESULT SrefToText(SREF sref, CFVARIANT* out) {
  if (sref == nullptr) return CF_R_TYPE_MISMATCH;
  if (sref->ref != nullptr) return StoreText(cf_core_standin::FormatRefText(*sref->ref), out);
  // An SREF with neither part gives an empty string, as StringView turns a null name into empty
  // text.
  return StoreText(StringView(sref->name), out);
}

CFRESULT ToText(const CFVARIANT& source, CFVARIANT* out) {
  switch (source.vt) {
    case CF_VT_INT32:
      // The cast back to signed restores the minus sign: the bits 0xFFFFFFFF give "-1" here and
      // "4294967295" as CF_VT_UINT32.
      return StoreText(std::to_wstring(static_cast<std::int32_t>(source.ulVal)), out);
    case CF_VT_UINT32:
      return StoreText(std::to_wstring(source.ulVal), out);
    case CF_VT_STRING:
      return StoreText(StringView(source.bstrVal), out);
    case CF_VT_REF:
      // A null REF has no text form and is refused, whereas a null string converts to an empty
      // one.
      if (source.refVal == nullptr) return CF_R_TYPE_MISMATCH;
      return StoreText(cf_core_standin::FormatRefText(*source.refVal), out);
    case CF_VT_SREF:
      return SrefToText(source.srefVal, out);
    default:
      return CF_R_TYPE_MISMATCH;
  }
}

CFRESULT ToRef(const CFVARIANT& source, CFVARIANT* out) {
  switch (source.vt) {
    case CF_VT_REF:
      return StoreRef(source.refVal, out);
    case CF_VT_SREF:
      // The name is not tried as REF text: an SREF named "1.2.3.4.5.6" whose REF is null is still
      // a type mismatch.
      return StoreRef(source.srefVal == nullptr ? nullptr : source.srefVal->ref, out);
    case CF_VT_STRING:
      if (auto parts = cf_core_standin::ParseRefText(StringView(source.bstrVal)))
        return StoreRef(&*parts, out);
      return CF_R_TYPE_MISMATCH;
    default:
      return CF_R_TYPE_MISMATCH;
  }
}

// type picks the target, and the chosen function then checks the source's type. A source that
// already has the target type takes the same path, so the result is a fresh value and not a shared
// handle. By-reference sources are refused except for a UINT32 read as a number.
CFRESULT Convert(const CFVARIANT& source, CFVARTYPE type, CFVARIANT* out) {
  switch (type) {
    case CF_VT_UINT32:
      return ToNumber(source, out);
    case CF_VT_STRING:
      return ToText(source, out);
    case CF_VT_REF:
      return ToRef(source, out);
    default:
      return CF_R_TYPE_MISMATCH;
  }
}

}  // namespace

extern "C" {

// flags are accepted for the caller's sake and have no effect.
CFRESULT CfVariantChangeType(CFVARIANT* destination, const CFVARIANT* source, std::uint16_t /*flags*/,
                             CFVARTYPE type) {
  if (destination == nullptr || source == nullptr) return CF_R_INVALID_POINTER;
  return cf_core_standin::BuildVariantInto(destination,
                                           [&](CFVARIANT* value) { return Convert(*source, type, value); });
}

}  // extern "C"
