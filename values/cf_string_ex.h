// CCfStringEx: a string that owns its own framework string (copies are deep), for building
// and searching text. It holds the same kind of data block as CCfString but never shares it,
// so changing the text (Append) is safe. Not for use from two threads at once.
#pragma once

#include <cstdint>
#include <string>

#include "host/cf_types.h"
#include "values/string_data_block.h"

namespace HmiGfx {

class CCfString;

// UTF-8 form of a zero-terminated wide text, made by the framework; empty when any step fails.
std::string WideToUtf8(const wchar_t* text);
// UTF-8 form of a framework string up to its first zero; empty for none or when a step fails.
std::string Utf8FromCFSTR(CFSTR text);

class CCfStringEx {
 public:
  CCfStringEx() = default;
  explicit CCfStringEx(const wchar_t* text);  // null text: empty
  static CCfStringEx FromCFSTR(CFSTR text);   // the caller keeps text
  explicit CCfStringEx(const CCfString& other);  // a framework copy of the other's string

  CCfStringEx(const CCfStringEx& other);
  CCfStringEx(CCfStringEx&& other) noexcept;
  CCfStringEx& operator=(const CCfStringEx& other);
  CCfStringEx& operator=(CCfStringEx&& other) noexcept;
  ~CCfStringEx();

  CFSTR GetCFSTR() const { return StringDataBlock::TextOf(block_); }
  const wchar_t* Text() const;  // a valid empty text when empty
  std::uint32_t Length() const;
  bool IsEmpty() const { return Length() == 0; }
  // Index of the first match of text at or after start, or -1 (also for a null or empty
  // text and a start outside the string).
  int Find(const wchar_t* text, int start) const;
  // Replaces the text with the current text followed by text; a null text changes nothing,
  // and so does a failure to make the longer string.
  void Append(const wchar_t* text);
  std::string ToUtf8() const { return WideToUtf8(Text()); }

 private:
  explicit CCfStringEx(CCfStringDataBlock* block) : block_(block) {}
  void Reset(CCfStringDataBlock* block);

  CCfStringDataBlock* block_ = nullptr;
};

}  // namespace HmiGfx
