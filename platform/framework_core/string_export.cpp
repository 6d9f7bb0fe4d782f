// Strings made from plain wide text, and the UTF-8 export of framework strings.
#include <cwchar>
#include <limits>
#include <string_view>

#include "host/cf_core.h"
#include "platform/framework_core/string_storage.h"
#include "platform/framework_core/utf8_encoding.h"

namespace {

constexpr std::uint32_t kUpToTerminator = 0xFFFFFFFFu;

// The part of text that the export covers: length characters, at most the whole string.
std::wstring_view ExportedPart(CFSTR text, std::uint32_t length) {
  const std::wstring_view whole = cf_core_standin::StringView(text);
  return length == kUpToTerminator ? whole : whole.substr(0, length);
}

}  // namespace

extern "C" {

CFRESULT CfCreateCFSTRfromWCHAR(const wchar_t* text, std::uint32_t length, CFSTR* out) {
  if (out == nullptr || text == nullptr) return CF_R_INVALID_POINTER;
  const std::size_t count = length == kUpToTerminator ? std::wcslen(text) : length;
  *out = cf_core_standin::NewString({text, count});
  return *out == nullptr ? CF_R_OUT_OF_MEMORY : CF_S_OK;
}

// Invalid code points give CF_R_INVALID_ARGUMENTS; a buffer smaller than the text needs
// gives CF_R_INVALID_ARGUMENTS with the needed size in *size and the buffer untouched.
CFRESULT CfCreateUTF8fromCFSTR(CFSTR text, std::uint32_t length, char* buffer, std::int32_t* size) {
  if (size == nullptr) return CF_R_INVALID_POINTER;
  const auto encoded = cf_core_standin::EncodeUtf8(ExportedPart(text, length));
  if (!encoded || encoded->size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return CF_R_INVALID_ARGUMENTS;
  }
  const auto needed = static_cast<std::int32_t>(encoded->size() + 1);
  if (buffer == nullptr) {
    *size = needed;
    return CF_S_OK;
  }
  if (*size < needed) {
    *size = needed;
    return CF_R_INVALID_ARGUMENTS;
  }
  encoded->copy(buffer, encoded->size());
  buffer[encoded->size()] = '\0';
  *size = needed;
  return CF_S_OK;
}

}  // extern "C"
