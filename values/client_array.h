// What a safe array that a client hands in must be before the module reads one element of
// it: held directly (not by reference), one-dimensional, and of the element type the caller
// reads, as the framework reports it, and with bounds whose every index fits the framework's
// 32-bit signed index. The variant's own type bits only claim a content; the array's element
// type is what it is. Elements are read from the array's own lower bound.
#pragma once

#include <cstdint>

#include "host/cf_types.h"

namespace HmiGfx {

enum class ClientArrayFault {
  kNone,
  kNoArray,       // no array behind the variant
  kByReference,   // the variant points at the array instead of holding it
  kElementType,   // the elements are not of the type asked for
  kDimensions,    // not one dimension
  kBounds,        // an index of the array lies past the top of the index range
};

// The first way in which value (whose type has the array bit) is not a one-dimensional
// array of elementType, held directly; kNone when it is one.
ClientArrayFault CheckClientArray(const CFVARIANT& value, CFVARTYPE elementType);

// Whether every index of every dimension of array fits a signed 32-bit index (lower bound +
// count - 1 <= 0x7FFFFFFF), so that the array can be walked; true for a null array.
bool IndexRangeHolds(const CFSAFEARRAY* array);

// The array that a variant with the array bit holds, directly or by reference; null for none.
const CFSAFEARRAY* HeldArray(const CFVARIANT& value);

// Whether value is an SREF (type 52) or an array of them that passes CheckClientArray.
bool IsSrefItems(const CFVARIANT& value);

}  // namespace HmiGfx
