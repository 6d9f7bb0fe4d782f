// UTF-8 encoding of wide text: UTF-32 code units where wchar_t has 32 bits, UTF-16 with
// surrogate pairs where it has 16. Text that holds no valid code point sequence is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cf_core_standin {

// The UTF-8 bytes of text (no terminator added), or nothing when text holds a surrogate
// outside a pair, a negative value or a value above U+10FFFF.
std::optional<std::string> EncodeUtf8(std::wstring_view text);

}  // namespace cf_core_standin
