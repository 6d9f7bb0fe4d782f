// The argument checks that the component and the subscription handle share: the report of
// an unsatisfied precondition, and the checks of an array that a client hands in, made
// before any element of it is read. The checks of what an array holds (how it is held, its
// element type, its dimensions, its bounds) come after every check of the operation's own
// list, so that a call with, say, a null callback reports that first, whatever its array.
#pragma once

#include "host/cf_types.h"

namespace HmiGfx {

// Reports the first unsatisfied precondition of a call (CALLCHECKS of the connection
// source) and gives the code it returns: CF_R_INVALID_ARGUMENTS or CF_R_INVALID_POINTER.
CFRESULT Violated(const char* function, const char* condition, CFRESULT code);

// The texts of the array checks, which name the parameter as the caller does.
struct ArrayConditions {
  const char* arrayBit;
  const char* srefBits;
  const char* arrayPointer;
  const char* byReference;
  const char* elementType;
  const char* dimensions;
  const char* bounds;
};

#define VCS_ARRAY_CONDITIONS(parameter)                                                                  \
  ArrayConditions {                                                                                      \
    "CF_VT_SAFEARRAY & " parameter ".vt", "CF_VT_SREF & " parameter ".vt", "nullptr != " parameter       \
        ".parray",                                                                                       \
        "0 == (CF_VT_BYREF & " parameter ".vt)", "CF_VT_SREF == CfSafeArrayGetVartype(" parameter ".parray)", \
        "1 == CfSafeArrayGetDim(" parameter ".parray)",                                                  \
        "true == IndexRangeHolds(" parameter ".parray)"                                                  \
  }
inline constexpr ArrayConditions kItemIDArray = VCS_ARRAY_CONDITIONS("ItemIDArray");
inline constexpr ArrayConditions kItemsIDArray = VCS_ARRAY_CONDITIONS("ItemsIDArray");
inline constexpr ArrayConditions kSystemIdArray = VCS_ARRAY_CONDITIONS("SystemIdArray");
#undef VCS_ARRAY_CONDITIONS

// For a variant with the array bit: its pointer, then how the array is held, its element
// type and its dimension count, as the framework reports them. The first that does not fit
// an array of SREF is reported; CF_R_INVALID_ARGUMENTS then, 0 when all fit.
CFRESULT CheckSrefArray(const char* function, const CFVARIANT& items, const ArrayConditions& conditions);

// For a variant with the array bit, of any element type, held directly or by reference: that
// every index of the array fits the index range (IndexRangeHolds), so that its elements can
// be walked; condition names the check in the report. CF_R_INVALID_ARGUMENTS, or 0.
CFRESULT CheckArrayBounds(const char* function, const CFVARIANT& array, const char* condition);

}  // namespace HmiGfx
