#include "values/cf_variant.h"

#include <utility>

#include "host/cf_core.h"
#include "values/cf_ref.h"
#include "values/cf_safe_array.h"
#include "values/cf_sref.h"
#include "values/cf_string.h"

namespace HmiGfx {
namespace {

CFVARIANT EmptyVariant() {
  CFVARIANT value;
  CfVariantInit(&value);
  return value;
}

CFVARIANT Typed(CFVARTYPE type, std::uint32_t number) {
  CFVARIANT value = EmptyVariant();
  value.vt = type;
  value.ulVal = number;
  return value;
}

}  // namespace

CCfVariant::CCfVariant() : value_(EmptyVariant()) {}

CCfVariant::CCfVariant(std::uint32_t value) : value_(Typed(CF_VT_UINT32, value)) {}

CCfVariant::CCfVariant(const CCfSREF& sref) : value_(EmptyVariant()) {
  // The type is set only after the copy has succeeded; until then the variant counts as empty, and
  // clearing it would not touch the handle field.
  if (sref.Get() != nullptr && CfCopySREF(sref.Get(), &value_.srefVal) == CF_S_OK) {
    value_.vt = CF_VT_SREF;
  } else {
    // The failed copy may have written to the handle field, so the whole value is zeroed again.
    value_.raw = 0;
  }
}

CCfVariant::CCfVariant(const CCfREF& ref) : value_(EmptyVariant()) {
  if (ref.Get() != nullptr && CfCopyREF(ref.Get(), &value_.refVal) == CF_S_OK) {
    value_.vt = CF_VT_REF;
  } else {
    value_.raw = 0;
  }
}

CCfVariant::CCfVariant(const CFVARIANT& source) : value_(EmptyVariant()) { CopyFrom(source); }

CCfVariant CCfVariant::Int32(std::uint32_t value) {
  CCfVariant result;
  result.value_ = Typed(CF_VT_INT32, value);
  return result;
}

CCfVariant CCfVariant::String(const CCfString& text) {
  CCfVariant result;
  CFSTR copy = text.CopyOut();
  if (copy != nullptr) {
    result.value_.vt = CF_VT_STRING;
    result.value_.bstrVal = copy;
  }
  return result;
}

CCfVariant::CCfVariant(const CCfVariant& other) : value_(EmptyVariant()) { CopyFrom(other.value_); }

CCfVariant::CCfVariant(CCfVariant&& other) noexcept : value_(std::exchange(other.value_, EmptyVariant())) {}

CCfVariant& CCfVariant::operator=(const CCfVariant& other) {
  if (this != &other) CopyFrom(other.value_);
  return *this;
}

CCfVariant& CCfVariant::operator=(CCfVariant&& other) noexcept {
  if (this != &other) {
    // The assignment below overwrites the structure without releasing anything, so the old content
    // has to go first.
    Clear();
    value_ = std::exchange(other.value_, EmptyVariant());
  }
  return *this;
}

// An empty variant holds nothing to give back: the framework is not called for it (most
// variants a reply builds are emptied by handing their content over).
CCfVariant::~CCfVariant() {
  if (value_.vt != CF_VT_EMPTY) CfVariantClear(&value_);
}

void CCfVariant::Clear() {
  if (value_.vt == CF_VT_EMPTY) return;
  CfVariantClear(&value_);
  CfVariantInit(&value_);
}

// A copy that fails leaves this empty.
void CCfVariant::CopyFrom(const CFVARIANT& source) {
  if (CF_FAILED(CfVariantCopy(&value_, &source))) Clear();
}

// A variant that holds nothing has nothing to clear (a reply's variants are fresh when their
// arrays are attached): the framework would only answer success.
CFRESULT CCfVariant::AttachArray(CCfSafeArray& array) {
  const CFRESULT cleared = value_.vt == CF_VT_EMPTY ? CF_S_OK : CfVariantClear(&value_);
  if (CF_FAILED(cleared) || array.IsEmpty()) return cleared;
  CFVARTYPE elementType = 0;
  CfSafeArrayGetVartype(array.Get(), &elementType);
  value_.vt = static_cast<CFVARTYPE>(elementType | CF_VT_SAFEARRAY);
  value_.parray = array.Detach();
  return cleared;
}

CFRESULT CCfVariant::ChangeType(CFVARTYPE type, const CFVARIANT* source) {
  // Without a source the held value is converted in place, as both source and destination.
  return CfVariantChangeType(&value_, source != nullptr ? source : &value_, 0, type);
}

std::uint32_t CCfVariant::ToUInt32() const {
  // An array of type 8 is no number: it takes the conversion path, which refuses it.
  if ((value_.vt & CF_VT_TYPEMASK) == CF_VT_UINT32 && (value_.vt & CF_VT_SAFEARRAY) == 0) {
    if (!IsByRef()) return value_.ulVal;
    return value_.pulVal == nullptr ? 0 : *value_.pulVal;
  }
  std::uint32_t result = 0;
  CFVARIANT temporary = EmptyVariant();
  // The conversion works on the temporary, in place. The result stays 0 unless the copy succeeds
  // and the conversion returns exactly CF_S_OK.
  if (CF_SUCCEEDED(CfVariantCopyInd(&temporary, &value_)) &&
      CfVariantChangeType(&temporary, &temporary, 0, CF_VT_UINT32) == CF_S_OK) {
    result = temporary.ulVal;
  }
  CfVariantClear(&temporary);
  return result;
}

CFVARIANT* CCfVariant::Receive() {
  // The callee writes over the structure, so content still held here would be lost without being
  // released.
  Clear();
  return &value_;
}

CFVARIANT CCfVariant::Detach() { return std::exchange(value_, EmptyVariant()); }

}  // namespace HmiGfx
