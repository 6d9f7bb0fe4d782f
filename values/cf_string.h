// CCfString: a framework string held through a shared data block. Copies share the block
// (no framework copy), so a name can travel cheaply from a client thread to the worker; the
// count is atomic and the text never changes while shared. One owner per wrapper object:
// a single CCfString is not to be used from two threads at once.
#pragma once

#include <cstdint>
#include <string>

#include "host/cf_types.h"
#include "values/string_data_block.h"

namespace HmiGfx {

class CCfVariant;

class CCfString {
 public:
  CCfString() = default;
  // Null text leaves the string empty; otherwise a framework copy of the text.
  explicit CCfString(const wchar_t* text);
  // Its own copy of a framework string; the caller keeps text.
  static CCfString FromCFSTR(CFSTR text);
  // Type 0: empty; type 50: a copy; any other type: converted to a string, empty when the
  // framework cannot convert it.
  explicit CCfString(const CFVARIANT& value);
  // As from the variant's value, but a type-50 variant's string is taken over without a copy;
  // the variant is left empty.
  static CCfString TakeFrom(CCfVariant&& value);
  // Takes over a framework string the caller owns (null: an empty wrapper).
  static CCfString Adopt(CFSTR text);

  CCfString(const CCfString& other);
  CCfString(CCfString&& other) noexcept;
  CCfString& operator=(const CCfString& other);
  CCfString& operator=(CCfString&& other) noexcept;
  ~CCfString();

  // The wrapped framework string, null when empty; for passing as an argument.
  CFSTR GetCFSTR() const { return StringDataBlock::TextOf(block_); }
  // For an out-parameter that stores a new framework string: drops the current text and
  // gives the slot of a fresh block, which then owns what the callee stores.
  CFSTR* OutPtr();
  // The wide characters; a valid empty text when the wrapper is empty.
  const wchar_t* Text() const;
  // A new framework string that the caller owns (an empty one when this is empty).
  CFSTR CopyOut() const;
  std::uint32_t Length() const;
  bool IsEmpty() const { return Length() == 0; }
  // The framework's order of strings; the key order of maps keyed by name.
  bool operator<(const CCfString& other) const;
  std::string ToUtf8() const;

 private:
  explicit CCfString(CCfStringDataBlock* block) : block_(block) {}
  void Reset(CCfStringDataBlock* block);

  CCfStringDataBlock* block_ = nullptr;
};

}  // namespace HmiGfx
