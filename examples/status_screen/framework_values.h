// The few framework values the status screen makes and reads: texts, arrays of connection
// names, and the columns of a callback. Each helper frees what it makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/cf_core.h"

namespace status_screen {

// A framework string from UTF-8 (the plant's names here are ASCII, so each byte is one character).
class Text {
 public:
  explicit Text(const std::string& utf8);
  ~Text() { CfDestroyString(text_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  CFSTR get() const { return text_; }

 private:
  CFSTR text_ = nullptr;
};

// An array variant of SREFs that name the connections, lower bound 0; cleared when it goes.
class NameArray {
 public:
  explicit NameArray(const std::vector<std::string>& names);
  ~NameArray() { CfVariantClear(&value_); }
  NameArray(const NameArray&) = delete;
  NameArray& operator=(const NameArray&) = delete;
  const CFVARIANT& get() const { return value_; }

 private:
  CFVARIANT value_{};
};

std::string Utf8(CFSTR text);
// The columns of a callback; nullopt when the variant is not the array expected.
std::optional<std::vector<std::string>> ReadNames(const CFVARIANT& names);
std::optional<std::vector<std::uint32_t>> ReadNumbers(const CFVARIANT& numbers);  // UINT32 or VARIANT elements

}  // namespace status_screen
