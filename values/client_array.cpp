#include "values/client_array.h"

#include "host/cf_core.h"

namespace HmiGfx {

ClientArrayFault CheckClientArray(const CFVARIANT& value, CFVARTYPE elementType) {
  if (value.parray == nullptr) return ClientArrayFault::kNoArray;
  // By reference the union holds a pointer to the array's handle, not the array.
  if ((value.vt & CF_VT_BYREF) != 0) return ClientArrayFault::kByReference;
  CFVARTYPE actual = CF_VT_EMPTY;
  if (CF_FAILED(CfSafeArrayGetVartype(value.parray, &actual)) || actual != elementType) {
    return ClientArrayFault::kElementType;
  }
  if (CfSafeArrayGetDim(value.parray) != 1) return ClientArrayFault::kDimensions;
  if (!IndexRangeHolds(value.parray)) return ClientArrayFault::kBounds;
  return ClientArrayFault::kNone;
}

bool IndexRangeHolds(const CFSAFEARRAY* array) {
  if (array == nullptr) return true;
  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* bounds = nullptr;
  if (CF_FAILED(CfSafeArrayGetBounds(array, &dimensions, &bounds)) || bounds == nullptr) return dimensions == 0;
  constexpr std::int64_t kTop = 0x7FFFFFFF;
  for (std::uint32_t d = 0; d < dimensions; ++d) {
    if (std::int64_t{bounds[d].lLbound} + std::int64_t{bounds[d].cElements} - 1 > kTop) return false;
  }
  return true;
}

const CFSAFEARRAY* HeldArray(const CFVARIANT& value) {
  if ((value.vt & CF_VT_SAFEARRAY) == 0) return nullptr;
  if ((value.vt & CF_VT_BYREF) != 0) return value.pparray == nullptr ? nullptr : *value.pparray;
  return value.parray;
}

bool IsSrefItems(const CFVARIANT& value) {
  if (value.vt == CF_VT_SREF) return true;
  return (value.vt & CF_VT_SAFEARRAY) != 0 && CheckClientArray(value, CF_VT_SREF) == ClientArrayFault::kNone;
}

}  // namespace HmiGfx
