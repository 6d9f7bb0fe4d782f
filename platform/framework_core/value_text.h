// The text forms of values that variant conversion reads and writes: unsigned decimal
// numbers and REFs written as six decimal parts separated by dots ("1.2.3.4.5.6").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/cf_types.h"

namespace cf_core_standin {

// Decimal digits only, no sign or blanks, at most 4294967295.
std::optional<std::uint32_t> ParseUInt32(std::wstring_view text);
// Exactly six parts as ParseUInt32 reads them.
std::optional<CFREFDATA> ParseRefText(std::wstring_view text);
std::wstring FormatRefText(const CFREFDATA& ref);

}  // namespace cf_core_standin
