// UTF-8 decoding by maximal well-formed prefix: a sequence that breaks off is replaced as
// a whole by one U+FFFD and decoding resumes at the byte that broke it.
#include "platform/runtime/utf8_decoding.h"

#include <cstdint>

namespace hmi_standin {
namespace {

struct LeadByte {
  int continuationCount;  // -1: the byte cannot start a sequence
  char32_t initialBits;
  std::uint8_t secondLow;   // the range allowed for the second byte, which excludes
  std::uint8_t secondHigh;  // overlong forms, surrogates and values above U+10FFFF
};

LeadByte ClassifyLead(std::uint8_t byte) {
  if (byte < 0x80) return {0, byte, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {1, byte & 0x1Fu, 0x80, 0xBF};
  if (byte == 0xE0) return {2, 0, 0xA0, 0xBF};
  if (byte == 0xED) return {2, 0x0D, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {2, byte & 0x0Fu, 0x80, 0xBF};
  if (byte == 0xF0) return {3, 0, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {3, byte & 0x07u, 0x80, 0xBF};
  if (byte == 0xF4) return {3, 4, 0x80, 0x8F};
  return {-1, 0, 0, 0};
}

// Decodes the sequence at text[position], advancing position past what it consumed.
char32_t DecodeOne(std::string_view text, std::size_t& position) {
  const LeadByte lead = ClassifyLead(static_cast<std::uint8_t>(text[position++]));
  if (lead.continuationCount < 0) return kReplacementCharacter;
  char32_t codePoint = lead.initialBits;
  for (int index = 0; index < lead.continuationCount; ++index) {
    if (position >= text.size()) return kReplacementCharacter;
    const auto byte = static_cast<std::uint8_t>(text[position]);
    const std::uint8_t low = index == 0 ? lead.secondLow : 0x80;
    const std::uint8_t high = index == 0 ? lead.secondHigh : 0xBF;
    if (byte < low || byte > high) return kReplacementCharacter;
    codePoint = (codePoint << 6) | (byte & 0x3Fu);
    ++position;
  }
  return codePoint;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string codePoints;
  codePoints.reserve(utf8.size());
  for (std::size_t position = 0; position < utf8.size();) codePoints.push_back(DecodeOne(utf8, position));
  return codePoints;
}

namespace {

void AppendWide(std::wstring& wide, char32_t codePoint) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (codePoint >= 0x10000) {
      const char32_t offset = codePoint - 0x10000;
      wide.push_back(static_cast<wchar_t>(0xD800 + (offset >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + (offset & 0x3FF)));
      return;
    }
  }
  wide.push_back(static_cast<wchar_t>(codePoint));
}

}  // namespace

std::wstring ToWide(const std::u32string& codePoints) {
  std::wstring wide;
  wide.reserve(codePoints.size());
  for (char32_t codePoint : codePoints) AppendWide(wide, codePoint);
  return wide;
}

std::wstring DecodeUtf8ToWide(std::string_view utf8) {
  std::wstring wide;
  DecodeUtf8ToWide(utf8, wide);
  return wide;
}

void DecodeUtf8ToWide(std::string_view utf8, std::wstring& wide) {
  // Never more wide characters than bytes: written in place, then cut to what was written.
  wide.resize(utf8.size());
  std::size_t written = 0;
  for (std::size_t position = 0; position < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[position]);
    if (byte < 0x80) {  // the common case, one byte one character
      wide[written++] = static_cast<wchar_t>(byte);
      ++position;
      continue;
    }
    const char32_t codePoint = DecodeOne(utf8, position);
    if (sizeof(wchar_t) == 2 && codePoint >= 0x10000) {  // a 4-byte sequence: two units fit
      const char32_t offset = codePoint - 0x10000;
      wide[written++] = static_cast<wchar_t>(0xD800 + (offset >> 10));
      wide[written++] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
    } else {
      wide[written++] = static_cast<wchar_t>(codePoint);
    }
  }
  wide.resize(written);
}

}  // namespace hmi_standin
