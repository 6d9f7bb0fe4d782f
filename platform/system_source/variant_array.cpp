/*
 * Serves a fixed list of variants by index, either as a copy or as a pointer into the array
 * itself.
 */
#include "platform/system_source/variant_array.h"

#include "host/cf_core.h"

namespace system_source_standin::detail {

// The vector would free only the variant structs, so their contents are cleared here.
VariantArray::~VariantArray() {
  for (CFVARIANT& value : values_) CfVariantClear(&value);
}

CFRESULT VariantArray::GetCount(std::uint32_t* count) {
  if (count == nullptr) return CF_R_INVALID_POINTER;
  *count = static_cast<std::uint32_t>(values_.size());
  return CF_S_OK;
}

CFRESULT VariantArray::GetAt(std::uint32_t index, CFVARIANT* value) {
  if (value == nullptr) return CF_R_INVALID_POINTER;
  if (index >= values_.size()) return CF_R_OUT_OF_BOUNDS;
  return CfVariantCopy(value, &values_[index]);
}

CFRESULT VariantArray::GetAtPtr(std::uint32_t index, const CFVARIANT** value) {
  if (value == nullptr) return CF_R_INVALID_POINTER;
  // The pointer is borrowed: it is valid only while the caller holds a reference to the array.
  if (index >= values_.size()) return CF_R_OUT_OF_BOUNDS;
  *value = &values_[index];
  return CF_S_OK;
}

}  // namespace system_source_standin::detail
