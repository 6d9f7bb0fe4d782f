// What the commands test on the items a client names.
#pragma once

#include <cstdint>

#include "values/cf_variant.h"

namespace HmiGfx {

// The object kind of connections in the resolver's lookups.
inline constexpr std::uint32_t kConnectionKind = 20;

// Items are an SREF (type 52) or an array of them (0x2034): a variant that is not empty and
// whose type holds all the bits of 0x34.
inline bool IsSrefItemVariant(const CCfVariant& items) {
  return items.Type() != CF_VT_EMPTY && (items.Type() & CF_VT_SREF) == CF_VT_SREF;
}

}  // namespace HmiGfx
