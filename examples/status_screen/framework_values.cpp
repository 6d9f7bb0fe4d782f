/*
 * Converts between standard strings and vectors and the framework's strings and array variants, in
 * both directions. Text and NameArray build values for outgoing calls and own them until they are
 * destroyed. ReadNames and ReadNumbers go the other way through ReadArray, which checks the
 * array's type and shape and hands each element to a converter that also frees it where needed. A
 * read that fails part way yields nullopt, not the elements read so far.
 */
#include "framework_values.h"

namespace status_screen {

namespace {

// The elements of a one-dimensional array variant with the element type, read one by one.
template <class Element, class Convert>
std::optional<std::vector<decltype(std::declval<Convert>()(std::declval<Element&>()))>> ReadArray(
    const CFVARIANT& value, CFVARTYPE elementType, Convert convert) {
  using Result = decltype(convert(std::declval<Element&>()));
  if (value.vt != (CF_VT_SAFEARRAY | elementType) || value.parray == nullptr) return std::nullopt;
  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* bounds = nullptr;
  if (CF_FAILED(CfSafeArrayGetBounds(value.parray, &dimensions, &bounds)) || dimensions != 1) return std::nullopt;
  std::vector<Result> results;
  for (std::uint32_t i = 0; i < bounds[0].cElements; ++i) {
    // Indexes count from the array's own lower bound: with lLbound 1 and three elements the loop
    // reads 1, 2 and 3.
    const std::int32_t index = bounds[0].lLbound + static_cast<std::int32_t>(i);
    Element element{};
    if (CF_FAILED(CfSafeArrayGetElement(value.parray, &index, &element))) return std::nullopt;
    results.push_back(convert(element));
  }
  return results;
}

}  // namespace

Text::Text(const std::string& utf8) { CfCreateString(std::wstring(utf8.begin(), utf8.end()).c_str(), &text_); }

NameArray::NameArray(const std::vector<std::string>& names) {
  CfVariantInit(&value_);
  const CFSAFEARRAYBOUND bound{static_cast<std::uint32_t>(names.size()), 0};
  CFSAFEARRAY* array = CfSafeArrayCreate(CF_VT_SREF, 1, &bound);
  if (array == nullptr) return;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SREF item = nullptr;
    CfCreateSREF(&item);
    if (item == nullptr) continue;
    const Text name(names[i]);
    CfCopyString(name.get(), &item->name);
    const std::int32_t index = static_cast<std::int32_t>(i);
    CfSafeArrayPutElement(array, &index, &item);  // the array keeps a copy
    CfDestroySREF(item);
  }
  // Until here value_ is an empty variant, which is what the destructor clears when no array could
  // be created.
  value_.vt = CF_VT_SAFEARRAY | CF_VT_SREF;
  value_.parray = array;
}

std::string Utf8(CFSTR text) {
  std::int32_t size = 0;
  if (CF_FAILED(CfCreateUTF8fromCFSTR(text, CfStringLen(text), nullptr, &size)) || size <= 0) return "";
  std::string utf8(static_cast<std::size_t>(size), '\0');
  CfCreateUTF8fromCFSTR(text, CfStringLen(text), utf8.data(), &size);
  // Cuts at the first null character, so a terminator counted in size stays out of the text.
  utf8.resize(utf8.find('\0') == std::string::npos ? utf8.size() : utf8.find('\0'));
  return utf8;
}

std::optional<std::vector<std::string>> ReadNames(const CFVARIANT& names) {
  return ReadArray<CFSTR>(names, CF_VT_STRING, [](CFSTR& text) {
    std::string utf8 = Utf8(text);
    CfDestroyString(text);  // GetElement handed out a copy
    return utf8;
  });
}

std::optional<std::vector<std::uint32_t>> ReadNumbers(const CFVARIANT& numbers) {
  if (numbers.vt == (CF_VT_SAFEARRAY | CF_VT_UINT32)) {
    return ReadArray<std::uint32_t>(numbers, CF_VT_UINT32, [](std::uint32_t& number) { return number; });
  }
  return ReadArray<CFVARIANT>(numbers, CF_VT_VARIANT, [](CFVARIANT& element) {
    // An element of another type counts as 0 instead of being dropped, so number i still belongs
    // to name i.
    const std::uint32_t number = (element.vt == CF_VT_UINT32 || element.vt == CF_VT_INT32) ? element.ulVal : 0;
    CfVariantClear(&element);
    return number;
  });
}

}  // namespace status_screen
