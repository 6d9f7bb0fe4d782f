/*
 * Converts a null-terminated wide text one code point at a time: NextCodePoint decodes and moves
 * the position, AppendUtf8 writes one to four bytes, and WideToUtf8 repeats both up to the
 * terminator.
 */
#include "platform/trace/wide_to_utf8.h"

#include <cstdint>
#include <type_traits>

namespace trace_standin {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point starting at *at; advances *at past it.
char32_t NextCodePoint(const wchar_t** at) {
  // The unsigned step keeps a signed 16-bit unit from being sign-extended.
  char32_t c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*(*at)++));
  if constexpr (sizeof(wchar_t) == 2) {
    if (IsHighSurrogate(c)) {
      char32_t low = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(**at));
      // The unit after a lone high surrogate is not consumed: it is decoded next, or ends the loop
      // if it is the terminator.
      if (!IsLowSurrogate(low)) return kReplacement;
      ++*at;
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF) return kReplacement;
  return c;
}

// Expects c to be at most 0x10FFFF, which NextCodePoint ensures; U+20AC becomes E2 82 AC.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string WideToUtf8(const wchar_t* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const wchar_t* at = text; *at != L'\0';) AppendUtf8(NextCodePoint(&at), &out);
  return out;
}

}  // namespace trace_standin
