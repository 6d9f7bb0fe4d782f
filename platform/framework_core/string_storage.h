// Storage of framework strings: one allocation holds a header with the length and, behind
// it, the zero-terminated wide characters that the CFSTR points at. Only the functions
// here allocate and free strings; callers own what they receive.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/cf_types.h"

namespace cf_core_standin {

// A zero-filled string of length characters (plus terminator); null when out of memory.
CFSTR AllocateString(std::uint32_t length);
// A string holding a copy of text; null when out of memory.
CFSTR NewString(std::wstring_view text);
void FreeString(CFSTR text);             // null: nothing
std::uint32_t StoredLength(CFSTR text);  // null: 0
// The characters of text (empty for null), embedded zeros included.
std::wstring_view StringView(CFSTR text);

}  // namespace cf_core_standin
