// UTF-8 of a wide text: UTF-32 where wchar_t has 4 bytes, UTF-16 where it has 2.
// Unpaired surrogates and values beyond U+10FFFF become U+FFFD.
#pragma once

#include <string>

namespace trace_standin {

std::string WideToUtf8(const wchar_t* text);  // null: empty

}  // namespace trace_standin
