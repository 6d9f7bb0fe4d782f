// Runtime values to framework variants. The variant is built in a local and handed to the
// caller only when complete, so a failure leaves *out empty. The language id is accepted
// for the caller's sake; no conversion here depends on it.
#include <string>

#include "host/cf_core.h"
#include "host/vant_toolkit.h"

namespace {

CFRESULT ConvertText(const TextVar& text, CFVARIANT& variant) {
  const std::wstring wide = text.toStdWString();
  const CFRESULT result = CfCreateStringLen(wide.data(), static_cast<std::uint32_t>(wide.size()), &variant.bstrVal);
  if (CF_SUCCEEDED(result)) variant.vt = CF_VT_STRING;
  return result;
}

CFRESULT ConvertIdentifier(const PerixIdentifierVar& identifier, CFVARIANT& variant) {
  variant.refVal = nullptr;
  const CFRESULT result = CVantToolkit::HmiRef2CfRef(identifier, variant.refVal);
  if (CF_SUCCEEDED(result)) variant.vt = CF_VT_REF;
  return result;
}

void ConvertNumber(std::uint32_t number, CFVARIANT& variant) {
  variant.vt = CF_VT_UINT32;
  variant.ulVal = number;
}

// Fills the empty variant from value; an unsupported type leaves it empty.
CFRESULT Convert(const Variable& value, CFVARIANT& variant, std::uint32_t languageId) {
  if (const auto* number = dynamic_cast<const UIntegerVar*>(&value)) {
    ConvertNumber(number->value(), variant);
    return CF_S_OK;
  }
  if (const auto* shortNumber = dynamic_cast<const ShortVar*>(&value)) {
    // Sign-extended, so that a negative short reads back as the same 32-bit value.
    ConvertNumber(static_cast<std::uint32_t>(static_cast<std::int32_t>(shortNumber->value())), variant);
    return CF_S_OK;
  }
  if (const auto* text = dynamic_cast<const TextVar*>(&value)) return ConvertText(*text, variant);
  if (const auto* identifier = dynamic_cast<const PerixIdentifierVar*>(&value)) {
    return ConvertIdentifier(*identifier, variant);
  }
  if (const auto* any = dynamic_cast<const AnyTypeVar*>(&value)) {
    return any->value() == nullptr ? CF_S_OK : Convert(*any->value(), variant, languageId);
  }
  if (const auto* list = dynamic_cast<const DynVar*>(&value)) {
    return CVantToolkit::HmiDynArray2CfSafeArray(*list, &variant, languageId);
  }
  return CF_R_INVALID_ARGUMENTS;
}

}  // namespace

std::uint32_t CVantToolkit::HmiVariant2CfVariant(const Variable& value, CFVARIANT* out, std::uint32_t languageId) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  if (out->vt != CF_VT_EMPTY) return CF_R_INVALID_ARGUMENTS;
  CFVARIANT variant;
  CfVariantInit(&variant);
  const CFRESULT result = Convert(value, variant, languageId);
  if (CF_FAILED(result)) {
    CfVariantClear(&variant);
    return result;
  }
  *out = variant;
  return CF_S_OK;
}
