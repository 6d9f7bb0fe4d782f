// What a safe array that a client hands in must be before the module reads one element of
// it: held directly (not by reference), one-dimensional, and of the element type the caller
// reads, as the framework reports it. The variant's own type bits only claim a content; the
// array's element type is what it is. Elements are read from the array's own lower bound.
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
};

// The first way in which value (whose type has the array bit) is not a one-dimensional
// array of elementType, held directly; kNone when it is one.
ClientArrayFault CheckClientArray(const CFVARIANT& value, CFVARTYPE elementType);

// Whether value is an SREF (type 52) or an array of them that passes CheckClientArray.
bool IsSrefItems(const CFVARIANT& value);

}  // namespace HmiGfx
