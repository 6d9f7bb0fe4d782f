#include "tools/vcs_host/printable_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#if VCS_HOST_UNICODE_WIDTHS
#include <utf8proc.h>
#endif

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
    default: return c < 0x80 ? "\\x" + Hex(c, 2) : "\\u" + Hex(c, 4);
  }
}

#if VCS_HOST_UNICODE_WIDTHS
// The columns of one grapheme cluster (a letter with its combining marks, an emoji with its
// joiners and modifiers): what its widest character takes, and an emoji shown as a picture
// (variation selector 16) takes two.
std::size_t ClusterColumns(const std::vector<utf8proc_int32_t>& cluster) {
  int columns = 0;
  for (const utf8proc_int32_t c : cluster) {
    if (c == 0xFE0F) columns = 2;
    columns = std::max(columns, utf8proc_charwidth(c));
  }
  return static_cast<std::size_t>(columns);
}
#endif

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

#if VCS_HOST_UNICODE_WIDTHS
// Widths come from the Unicode data of utf8proc, by grapheme cluster.
std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  std::vector<utf8proc_int32_t> cluster;
  utf8proc_int32_t state = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeAt(text, at);
    at += decoded.length;
    if (!decoded.valid) {  // shown as one column where it is printed raw
      width += ClusterColumns(cluster) + 1;
      cluster.clear();
      continue;
    }
    const auto c = static_cast<utf8proc_int32_t>(decoded.value);
    if (!cluster.empty() && utf8proc_grapheme_break_stateful(cluster.back(), c, &state)) {
      width += ClusterColumns(cluster);
      cluster.clear();
    }
    cluster.push_back(c);
  }
  return width + ClusterColumns(cluster);
}
#else
// Without utf8proc (the Windows cross-build: no MinGW-w64 package of it) every character
// counts one column; tables with wide characters then line up by characters only.
std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size(); at += DecodeAt(text, at).length) ++width;
  return width;
}
#endif

}  // namespace vcs_host
