// Framework strings to runtime text, through the framework's own UTF-8 export so that
// both libraries agree on the encoding. A string the export refuses (a lone surrogate)
// gives its failure and empty text.
#include <string>

#include "host/cf_core.h"
#include "host/vant_toolkit.h"

namespace {

constexpr std::uint32_t kWholeString = 0xFFFFFFFFu;

}  // namespace

std::uint32_t CVantToolkit::CfString2HmiString(CFSTR text, TextVar& out) {
  out = TextVar();
  if (text == nullptr) return CF_S_OK;
  std::int32_t size = 0;
  CFRESULT result = CfCreateUTF8fromCFSTR(text, kWholeString, nullptr, &size);
  if (CF_FAILED(result)) return result;
  std::string utf8(static_cast<std::size_t>(size), '\0');
  result = CfCreateUTF8fromCFSTR(text, kWholeString, utf8.data(), &size);
  if (CF_FAILED(result)) return result;
  utf8.resize(static_cast<std::size_t>(size) - 1);  // the export counts its terminator
  out = TextVar(utf8);
  return CF_S_OK;
}
