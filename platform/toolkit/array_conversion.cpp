// Runtime lists to one-dimensional framework arrays. Every item is first converted into a
// variant; a number or text array then stores the variant's plain value, an array of
// variants the variant itself. The array reaches *out only when every item converted.
#include <algorithm>
#include <memory>

#include "host/cf_core.h"
#include "host/vant_toolkit.h"

namespace {

template <class T>
bool AllItemsAre(const DynVar& list) {
  return std::all_of(list.cbegin(), list.cend(), [](const auto& item) { return dynamic_cast<const T*>(item.get()); });
}

CFVARTYPE ElementTypeOf(const DynVar& list) {
  if (list.size() == 0) return CF_VT_VARIANT;
  if (AllItemsAre<UIntegerVar>(list)) return CF_VT_UINT32;
  if (AllItemsAre<TextVar>(list)) return CF_VT_STRING;
  return CF_VT_VARIANT;
}

// Where the element's storage type lives inside the converted variant.
const void* StoredValue(const CFVARIANT& variant, CFVARTYPE elementType) {
  if (elementType == CF_VT_UINT32) return &variant.ulVal;
  if (elementType == CF_VT_STRING) return &variant.bstrVal;
  return &variant;
}

CFRESULT PutItem(CFSAFEARRAY* array, std::int32_t index, const Variable& item, CFVARTYPE elementType,
                 std::uint32_t languageId) {
  CFVARIANT variant;
  CfVariantInit(&variant);
  CFRESULT result = CVantToolkit::HmiVariant2CfVariant(item, &variant, languageId);
  if (CF_SUCCEEDED(result)) result = CfSafeArrayPutElement(array, &index, StoredValue(variant, elementType));
  CfVariantClear(&variant);  // the array holds its own copy
  return result;
}

struct ArrayDestroyer {
  void operator()(CFSAFEARRAY* array) const { CfSafeArrayDestroy(array); }
};
using ArrayHolder = std::unique_ptr<CFSAFEARRAY, ArrayDestroyer>;

}  // namespace

std::uint32_t CVantToolkit::HmiDynArray2CfSafeArray(const DynVar& list, CFVARIANT* out, std::uint32_t languageId) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  if (out->vt != CF_VT_EMPTY) return CF_R_INVALID_ARGUMENTS;
  const CFVARTYPE elementType = ElementTypeOf(list);
  const CFSAFEARRAYBOUND bound{list.size(), 0};
  ArrayHolder array(CfSafeArrayCreate(elementType, 1, &bound));
  if (array == nullptr) return CF_R_OUT_OF_MEMORY;
  for (std::uint32_t index = 0; index < list.size(); ++index) {
    const CFRESULT result =
        PutItem(array.get(), static_cast<std::int32_t>(index), *list.getAt(index), elementType, languageId);
    if (CF_FAILED(result)) return result;
  }
  out->vt = static_cast<CFVARTYPE>(CF_VT_SAFEARRAY | elementType);
  out->parray = array.release();
  return CF_S_OK;
}
