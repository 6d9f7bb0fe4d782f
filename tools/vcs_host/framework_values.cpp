/*
 * Converts the host's strings, items and numbers into framework handles and one-dimensional
 * arrays. The Make functions share MakeArray, which creates the array and calls back once per
 * element; the owner classes free each handle at the end of its scope.
 */
#include "tools/vcs_host/framework_values.h"

#include "tools/vcs_host/utf8_text.h"

namespace vcs_host {

namespace {

// Fills a new array of count elements; put(index, array) stores element index.
template <class Put>
OwnedVariant MakeArray(CFVARTYPE elementType, std::size_t count, Put put) {
  OwnedVariant variant;
  const CFSAFEARRAYBOUND bound{static_cast<std::uint32_t>(count), 0};
  CFSAFEARRAY* array = CfSafeArrayCreate(elementType, 1, &bound);
  // If the array cannot be created, the caller gets the variant as initialised, with no array in
  // it.
  if (array == nullptr) return variant;
  for (std::size_t i = 0; i < count; ++i) put(static_cast<std::int32_t>(i), array);
  // From here the variant owns the array, and its destructor clears both. The type joins the array
  // flag with the element type.
  variant.get().vt = static_cast<CFVARTYPE>(CF_VT_SAFEARRAY | elementType);
  variant.get().parray = array;
  return variant;
}

}  // namespace

OwnedString::OwnedString(const std::string& utf8) { CfCreateString(WideFromUtf8(utf8).c_str(), &text_); }

// An SREF carries either the REF or the name, with the REF preferred. If the SREF cannot be
// created, get() returns null.
OwnedSref::OwnedSref(const ItemText& item) {
  CfCreateSREF(&sref_);
  if (sref_ == nullptr) return;
  if (item.ref) {
    CfCreateREF(&sref_->ref);
    if (sref_->ref != nullptr) {
      for (std::size_t i = 0; i < item.ref->size(); ++i) sref_->ref->part[i] = (*item.ref)[i];
    }
  } else {
    CfCreateString(WideFromUtf8(item.name).c_str(), &sref_->name);
  }
}

OwnedVariant MakeSrefArray(const std::vector<ItemText>& items) {
  return MakeArray(CF_VT_SREF, items.size(), [&](std::int32_t index, CFSAFEARRAY* array) {
    const OwnedSref sref(items[static_cast<std::size_t>(index)]);
    // The array call takes the address of a handle, hence the local variable. The owner above
    // frees that handle when this element is done.
    const SREF handle = sref.get();
    CfSafeArrayPutElement(array, &index, &handle);
  });
}

OwnedVariant MakeStringArray(const std::vector<std::string>& texts) {
  return MakeArray(CF_VT_STRING, texts.size(), [&](std::int32_t index, CFSAFEARRAY* array) {
    const OwnedString text(texts[static_cast<std::size_t>(index)]);
    const CFSTR handle = text.get();
    CfSafeArrayPutElement(array, &index, &handle);
  });
}

OwnedVariant MakeNumberArray(const std::vector<std::uint32_t>& numbers) {
  return MakeArray(CF_VT_UINT32, numbers.size(), [&](std::int32_t index, CFSAFEARRAY* array) {
    CfSafeArrayPutElement(array, &index, &numbers[static_cast<std::size_t>(index)]);
  });
}

// Entry i of keys belongs to entry i of values: (a,1), (b,2) becomes a,b and 1,2. Duplicate keys
// are kept.
ParameterArrays MakeParameterArrays(const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::vector<std::string> keys;
  std::vector<std::string> values;
  for (const auto& [key, value] : parameters) {
    keys.push_back(key);
    values.push_back(value);
  }
  return {MakeStringArray(keys), MakeStringArray(values)};
}

}  // namespace vcs_host
