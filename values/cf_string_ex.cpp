/*
 * Builds and searches text in blocks of its own, and converts framework or wide strings to UTF-8.
 * Wide text is first made into a temporary framework string, so both conversions end in
 * Utf8FromCFSTR. Append assembles the longer string separately and swaps it in as the last step,
 * which keeps the old text valid until then.
 */
#include "values/cf_string_ex.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>

#include "host/cf_core.h"
#include "values/cf_string.h"

namespace HmiGfx {
namespace {

constexpr std::uint32_t kUpToTerminator = 0xFFFFFFFFu;

}  // namespace

// The framework's UTF-8 export: a size query (the terminator counted), then the fill straight
// into the result.
std::string Utf8FromCFSTR(CFSTR text) {
  if (text == nullptr) return {};
  std::int32_t size = -1;
  // The size includes the terminator, so even an empty text needs 1; a smaller answer is unusable.
  // It also guarantees that back() below has a character to write to.
  if (CF_FAILED(CfCreateUTF8fromCFSTR(text, kUpToTerminator, nullptr, &size)) || size < 1) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  if (CF_FAILED(CfCreateUTF8fromCFSTR(text, kUpToTerminator, result.data(), &size))) return {};
  result.back() = '\0';  // zero-terminated even if the fill was not
  // Drops the terminator and whatever follows the first zero: "abc" is filled as 4 bytes and
  // shortened to 3.
  result.resize(std::strlen(result.c_str()));
  return result;
}

std::string WideToUtf8(const wchar_t* text) {
  CFSTR temporary = nullptr;
  if (CF_FAILED(CfCreateCFSTRfromWCHAR(text, kUpToTerminator, &temporary)) || temporary == nullptr) return {};
  std::string result = Utf8FromCFSTR(temporary);
  CfDestroyString(temporary);
  return result;
}

CCfStringEx::CCfStringEx(const wchar_t* text) : block_(StringDataBlock::FromWide(text)) {}

CCfStringEx CCfStringEx::FromCFSTR(CFSTR text) { return CCfStringEx(StringDataBlock::CopyOf(text)); }

CCfStringEx::CCfStringEx(const CCfString& other) : block_(StringDataBlock::CopyOf(other.GetCFSTR())) {}

CCfStringEx::CCfStringEx(const CCfStringEx& other) : block_(StringDataBlock::CopyOf(other.GetCFSTR())) {}

CCfStringEx::CCfStringEx(CCfStringEx&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}

CCfStringEx& CCfStringEx::operator=(const CCfStringEx& other) {
  if (this != &other) Reset(StringDataBlock::CopyOf(other.GetCFSTR()));
  return *this;
}

CCfStringEx& CCfStringEx::operator=(CCfStringEx&& other) noexcept {
  if (this != &other) Reset(std::exchange(other.block_, nullptr));
  return *this;
}

CCfStringEx::~CCfStringEx() { StringDataBlock::Release(block_); }

void CCfStringEx::Reset(CCfStringDataBlock* block) { StringDataBlock::Release(std::exchange(block_, block)); }

const wchar_t* CCfStringEx::Text() const {
  CFSTR text = GetCFSTR();
  return text == nullptr ? L"" : text;
}

std::uint32_t CCfStringEx::Length() const {
  CFSTR text = GetCFSTR();
  return text == nullptr ? 0 : CfStringLen(text);
}

int CCfStringEx::Find(const wchar_t* text, int start) const {
  // Keeps whole + start inside the string. A start equal to the length is refused too: in "abcd",
  // start 4 gives -1.
  if (start < 0 || static_cast<std::uint32_t>(start) >= Length()) return -1;
  if (text == nullptr || *text == L'\0') return -1;
  const wchar_t* whole = Text();
  const wchar_t* match = std::wcsstr(whole + start, text);
  // The index counts from the beginning of the string, not from start: finding "." in "a.b.c" from
  // 2 gives 3.
  return match == nullptr ? -1 : static_cast<int>(match - whole);
}

void CCfStringEx::Append(const wchar_t* text) {
  if (text == nullptr) return;
  const std::size_t currentLength = std::char_traits<wchar_t>::length(Text());
  const std::size_t addedLength = std::char_traits<wchar_t>::length(text);
  const std::size_t total = currentLength + addedLength;
  // Leaves room for the terminator in a 32-bit count and keeps the cast below from cutting the
  // length.
  if (total > 0xFFFFFFFEu) return;
  CFSTR joined = nullptr;
  if (CF_FAILED(CfCreateStringLen(nullptr, static_cast<std::uint32_t>(total), &joined)) || joined == nullptr) return;
  // Both copies stay inside the total length + 1 characters that the new string holds.
  std::char_traits<wchar_t>::copy(joined, Text(), currentLength);
  std::char_traits<wchar_t>::copy(joined + currentLength, text, addedLength);
  joined[total] = L'\0';
  // The old block is released only after both copies, because text may point into it: appending
  // its own Text() to "ab" gives "abab".
  Reset(StringDataBlock::Adopt(joined));
}

}  // namespace HmiGfx
