/*
 * Converts runtime variables for the replies, turning a null input into an empty or zero value.
 */
#include "commands/variable_conversion.h"

#include <string>

#include "host/cf_core.h"
#include "host/vant_toolkit.h"

namespace HmiGfx {

CCfVariant ToVariant(const Variable* value) {
  CCfVariant converted;
  if (value != nullptr) CVantToolkit::HmiVariant2CfVariant(*value, converted.Receive(), kReplyLanguage);
  return converted;
}

CCfVariant ToStringVariant(const TextVar* text) {
  const std::wstring wide = text != nullptr ? text->toStdWString() : std::wstring();
  CCfVariant variant;
  CFVARIANT* slot = variant.Receive();
  // The type is set only once the string exists, so a failed creation never leaves a string type
  // without its string.
  if (CF_SUCCEEDED(CfCreateStringLen(wide.data(), static_cast<std::uint32_t>(wide.size()), &slot->bstrVal))) {
    slot->vt = CF_VT_STRING;
  }
  return variant;
}

std::uint32_t ToUInt32(const UIntegerVar* number) { return number == nullptr ? 0 : number->value(); }

}  // namespace HmiGfx
