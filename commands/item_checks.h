// What the commands test on the items a client names.
#pragma once

#include <cstdint>

#include "values/cf_variant.h"
#include "values/client_array.h"

namespace HmiGfx {

// The object kind of connections in the resolver's lookups.
inline constexpr std::uint32_t kConnectionKind = 20;

// Items are an SREF (type 52) or an array that really holds SREFs (IsSrefItems).
inline bool IsSrefItemVariant(const CCfVariant& items) { return IsSrefItems(items.Get()); }

}  // namespace HmiGfx
