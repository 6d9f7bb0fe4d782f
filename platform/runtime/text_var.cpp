// The text value: UTF-8 bytes as given; decoded only when asked for wide text or length.
#include "host/hmi_variables.h"
#include "platform/runtime/same_type.h"
#include "platform/runtime/utf8_decoding.h"

TextVar::TextVar() = default;

TextVar::TextVar(const char* utf8) : text_(utf8 == nullptr ? "" : utf8) {}

TextVar::TextVar(const std::string& utf8) : text_(utf8) {}

bool TextVar::operator==(const Variable& other) const {
  const TextVar* same = hmi_standin::AsSameType(*this, other);
  return same != nullptr && same->text_ == text_;
}

TextVar* TextVar::clone() const { return new TextVar(*this); }

std::wstring TextVar::toStdWString() const { return hmi_standin::DecodeUtf8ToWide(text_); }

std::uint32_t TextVar::len() const { return static_cast<std::uint32_t>(hmi_standin::DecodeUtf8(text_).size()); }

// std::string compares through char_traits<char>, which orders as unsigned bytes.
bool TextVar::operator<(const TextVar& other) const { return text_ < other.text_; }
