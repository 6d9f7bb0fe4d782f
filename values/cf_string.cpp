#include "values/cf_string.h"

#include <utility>

#include "host/cf_core.h"
#include "values/cf_string_ex.h"
#include "values/cf_variant.h"

namespace HmiGfx {
namespace {

CCfStringDataBlock* BlockFromVariant(const CFVARIANT& value) {
  if (value.vt == CF_VT_EMPTY) return nullptr;
  if (value.vt == CF_VT_STRING) return StringDataBlock::CopyOf(value.bstrVal);
  CFVARIANT converted;
  CfVariantInit(&converted);
  CCfStringDataBlock* block = nullptr;
  if (CF_SUCCEEDED(CfVariantChangeType(&converted, &value, 0, CF_VT_STRING)) && converted.vt == CF_VT_STRING) {
    block = StringDataBlock::CopyOf(converted.bstrVal);
  }
  // The block has its own copy of the text, so the converted variant is cleared whether or not the
  // conversion worked.
  CfVariantClear(&converted);
  return block;
}

}  // namespace

CCfString::CCfString(const wchar_t* text) : block_(StringDataBlock::FromWide(text)) {}

CCfString CCfString::FromCFSTR(CFSTR text) { return CCfString(StringDataBlock::CopyOf(text)); }

CCfString::CCfString(const CFVARIANT& value) : block_(BlockFromVariant(value)) {}

CCfString CCfString::TakeFrom(CCfVariant&& value) {
  if (value.Type() != CF_VT_STRING || value.Get().bstrVal == nullptr) return CCfString(value.Get());
  // Detach empties the variant, so its destructor does not free the string that the block now
  // owns.
  return CCfString(StringDataBlock::Adopt(value.Detach().bstrVal));
}

CCfString CCfString::Adopt(CFSTR text) { return CCfString(text == nullptr ? nullptr : StringDataBlock::Adopt(text)); }

CCfString::CCfString(const CCfString& other) : block_(other.block_) { StringDataBlock::AddRef(block_); }

CCfString::CCfString(CCfString&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}

CCfString& CCfString::operator=(const CCfString& other) {
  if (block_ != other.block_) {
    // Reset stores the pointer without counting it, so the reference for this wrapper has to be
    // added first.
    StringDataBlock::AddRef(other.block_);
    Reset(other.block_);
  }
  return *this;
}

CCfString& CCfString::operator=(CCfString&& other) noexcept {
  // Without the test, moving a string onto itself would exchange its own block for null and lose
  // the text.
  if (this != &other) Reset(std::exchange(other.block_, nullptr));
  return *this;
}

CCfString::~CCfString() { StringDataBlock::Release(block_); }

void CCfString::Reset(CCfStringDataBlock* block) {
  StringDataBlock::Release(std::exchange(block_, block));
}

CFSTR* CCfString::OutPtr() {
  // A fresh block is needed because the old one may be shared: storing into its slot would change
  // the text of other wrappers.
  Reset(StringDataBlock::Adopt(nullptr));
  return block_ == nullptr ? nullptr : &block_->text;
}

const wchar_t* CCfString::Text() const {
  CFSTR text = GetCFSTR();
  return text == nullptr ? L"" : text;
}

CFSTR CCfString::CopyOut() const {
  CFSTR copy = nullptr;
  if (GetCFSTR() != nullptr) {
    CfCopyString(GetCFSTR(), &copy);
  } else {
    CfCreateString(L"", &copy);
  }
  return copy;
}

std::uint32_t CCfString::Length() const {
  CFSTR text = GetCFSTR();
  return text == nullptr ? 0 : CfStringLen(text);
}

bool CCfString::operator<(const CCfString& other) const {
  // A comparison that fails leaves the result at 1: not less.
  std::int32_t result = 1;
  CfCompareString(GetCFSTR(), other.GetCFSTR(), &result);
  return result < 0;
}

// Straight from the string the framework holds, without a wide copy first. Names are short:
// one call into a buffer on the stack mostly does, where asking for the size first would
// have the framework encode the text twice. A longer text goes the two-call way.
std::string CCfString::ToUtf8() const {
  const CFSTR text = GetCFSTR();
  if (text == nullptr) return {};
  char buffer[256];
  std::int32_t size = static_cast<std::int32_t>(sizeof buffer);
  if (CF_SUCCEEDED(CfCreateUTF8fromCFSTR(text, 0xFFFFFFFFu, buffer, &size))) {
    buffer[sizeof buffer - 1] = '\0';
    return std::string(buffer);
  }
  // A failure that asks for no more room is a text that cannot be encoded.
  if (size <= static_cast<std::int32_t>(sizeof buffer)) return {};
  return Utf8FromCFSTR(text);
}

}  // namespace HmiGfx
