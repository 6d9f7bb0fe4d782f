/*
 * Encodes wide text as UTF-8 by alternating two steps: NextCodePoint reads one code point and
 * moves the position on, and AppendUtf8 writes its one to four bytes. The first invalid unit ends
 * the work with no result, so no partly encoded text gets out.
 */
#include "platform/framework_core/utf8_encoding.h"

#include <cstdint>
#include <type_traits>

namespace cf_core_standin {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFFu;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Reads one code point at text[position] and advances position past it; kInvalid when
// the units there form none.
char32_t NextCodePoint(std::wstring_view text, std::size_t& position) {
  // Going through the unsigned type of the same width prevents sign extension of a 16-bit unit; a
  // negative 32-bit value becomes one above 0x10FFFF and is refused below.
  char32_t unit = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[position++]));
  if constexpr (sizeof(wchar_t) == 2) {
    if (IsHighSurrogate(unit) && position < text.size()) {
      const auto low = static_cast<char32_t>(static_cast<std::uint16_t>(text[position]));
      if (IsLowSurrogate(low)) {
        ++position;
        // The pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      }
    }
  }
  // A surrogate that reaches this line belongs to no pair; with a 32-bit wchar_t that is every
  // surrogate, as pairs are not joined there.
  if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || unit > 0x10FFFF) return kInvalid;
  return unit;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 becomes 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::optional<std::string> EncodeUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const char32_t c = NextCodePoint(text, position);
    if (c == kInvalid) return std::nullopt;
    AppendUtf8(c, out);
  }
  return out;
}

}  // namespace cf_core_standin
