#include "commands/variable_conversion.h"

#include <string>

#include "host/vant_toolkit.h"

namespace HmiGfx {

CCfVariant ToVariant(const Variable* value) {
  CCfVariant converted;
  if (value != nullptr) CVantToolkit::HmiVariant2CfVariant(*value, converted.Receive(), kReplyLanguage);
  return converted;
}

CCfString ToCfString(const TextVar* text) {
  if (text == nullptr) return CCfString();
  const std::wstring wide = text->toStdWString();
  return CCfString(wide.c_str());
}

std::uint32_t ToUInt32(const UIntegerVar* number) { return number == nullptr ? 0 : number->value(); }

}  // namespace HmiGfx
