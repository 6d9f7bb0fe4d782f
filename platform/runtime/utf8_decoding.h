// Decoding of the UTF-8 text that TextVar holds. Each ill-formed part (a stray byte, a
// cut-off sequence, an overlong form, a surrogate or a value above U+10FFFF) gives one
// U+FFFD, so that every byte string decodes and its length is well defined.
#pragma once

#include <string>
#include <string_view>

namespace hmi_standin {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string DecodeUtf8(std::string_view utf8);

// Wide text of the code points: as they are where wchar_t has 32 bits, as UTF-16 with
// surrogate pairs where it has 16.
std::wstring ToWide(const std::u32string& codePoints);
// The same as ToWide(DecodeUtf8(utf8)), decoded straight into the wide text.
std::wstring DecodeUtf8ToWide(std::string_view utf8);
// The same into wide, replacing what it held: a caller that decodes many texts into one
// string allocates only when a text is longer than any before.
void DecodeUtf8ToWide(std::string_view utf8, std::wstring& wide);

}  // namespace hmi_standin
