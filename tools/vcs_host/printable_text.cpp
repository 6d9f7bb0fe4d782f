/*
 * Walks UTF-8 text one character at a time to find control characters, to escape what a terminal
 * must not receive raw, and to count terminal columns. The three public functions share DecodeAt,
 * which moves them on by at least one byte, so malformed input cannot stall their loops.
 */
#include "tools/vcs_host/printable_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace vcs_host {

namespace {

// The defaults describe one invalid byte, which is what DecodeAt returns as {}.
struct Decoded {
  char32_t value = 0;
  std::size_t length = 1;
  bool valid = false;
};

// The character at text[at]; an invalid or cut sequence is one invalid byte.
Decoded DecodeAt(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t extra = 0;
  char32_t value = 0;
  char32_t least = 0;
  // The lead byte gives the number of following bytes, its own payload bits and the least value
  // that needs this length. For C3 85 that is one more byte and payload 3, and the loop makes (3
  // << 6) | 5 = 0xC5.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  // at + extra is the index of the last byte needed, so a sequence cut off by the end of the text
  // is refused before it is read.
  if (at + extra >= text.size()) return {};
  for (std::size_t k = 1; k <= extra; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return {};
    value = (value << 6) | (byte(at + k) & 0x3F);
  }
  // Refuses overlong forms (C0 8A would give 0x0A, below the least 0x80), values past the Unicode
  // range and surrogates.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, extra + 1, true};
}

// Has to be asked about decoded characters, not bytes: 0x85 is a control as a character, but also
// the second byte of the letter C3 85.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

std::string EscapeOf(char32_t c) {
  switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    case 0x1B: return "\\e";
    // Called for control characters only, so the value is at most 0x9F and four digits are enough.
    default: return c < 0x80 ? "\\x" + Hex(c, 2) : "\\u" + Hex(c, 4);
  }
}

bool InRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
  for (const auto& [first, last] : ranges) {
    if (c >= first && c <= last) return true;
  }
  return false;
}

int ColumnsOf(char32_t c) {
  // Combining marks, zero-width joiners and variation selectors take no column.
  if (InRanges(c, {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
                   {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                   {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF}})) {
    return 0;
  }
  // East Asian wide and full-width characters, and the emoji blocks.
  if (InRanges(c, {{0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
                   {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
                   {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD},
                   {0x30000, 0x3FFFD}})) {
    return 2;
  }
  return 1;
}

}  // namespace

std::size_t FindControlCharacter(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeAt(text, at);
    // Invalid bytes are passed over: they count as malformed text, not as control characters.
    if (decoded.valid && IsControl(decoded.value)) return at;
    at += decoded.length;
  }
  return std::string::npos;
}

std::string PrintableText(const std::string& text, bool keepLineBreaks) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeAt(text, at);
    if (!decoded.valid) {
      // The cast keeps a signed char from being widened as a negative number: byte FF gives \xFF,
      // not eight digits.
      out += "\\x" + Hex(static_cast<std::uint8_t>(text[at]), 2);
    } else if (IsControl(decoded.value) && !(keepLineBreaks && decoded.value == '\n')) {
      out += EscapeOf(decoded.value);
    } else {
      out.append(text, at, decoded.length);
    }
    at += decoded.length;
  }
  return out;
}

// The letter e followed by U+0301 counts 1 + 0 = 1, and U+4E2D counts 2. A control character or
// invalid byte counts 1 here, but PrintableText writes it as two or more characters, so measure
// the text after escaping.
std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeAt(text, at);
    width += decoded.valid ? static_cast<std::size_t>(ColumnsOf(decoded.value)) : 1;
    at += decoded.length;
  }
  return width;
}

}  // namespace vcs_host
