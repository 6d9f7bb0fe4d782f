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
  return ClientArrayFault::kNone;
}

bool IsSrefItems(const CFVARIANT& value) {
  if (value.vt == CF_VT_SREF) return true;
  return (value.vt & CF_VT_SAFEARRAY) != 0 && CheckClientArray(value, CF_VT_SREF) == ClientArrayFault::kNone;
}

}  // namespace HmiGfx
