// Small owners of framework values for the host's side of the calls: each frees its handle
// with the framework core when it goes. The host keeps what it passes to the module and
// frees it after the call; the module copies what it keeps.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/cf_core.h"
#include "tools/vcs_host/item_text.h"

namespace vcs_host {

class OwnedVariant {
 public:
  OwnedVariant() { CfVariantInit(&value_); }
  ~OwnedVariant() { CfVariantClear(&value_); }
  OwnedVariant(OwnedVariant&& other) noexcept : value_(other.value_) { CfVariantInit(&other.value_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;

  CFVARIANT& get() { return value_; }
  const CFVARIANT& get() const { return value_; }

 private:
  CFVARIANT value_;
};

class OwnedString {
 public:
  explicit OwnedString(const std::string& utf8);
  ~OwnedString() { CfDestroyString(text_); }
  OwnedString(const OwnedString&) = delete;
  OwnedString& operator=(const OwnedString&) = delete;
  CFSTR get() const { return text_; }

 private:
  CFSTR text_ = nullptr;
};

class OwnedSref {
 public:
  explicit OwnedSref(const ItemText& item);  // a REF text gives an SREF with that REF, else one with the name
  ~OwnedSref() { CfDestroySREF(sref_); }
  OwnedSref(const OwnedSref&) = delete;
  OwnedSref& operator=(const OwnedSref&) = delete;
  SREF get() const { return sref_; }

 private:
  SREF sref_ = nullptr;
};

// Arrays as the connection source wants them: lower bound 0, one dimension.
OwnedVariant MakeSrefArray(const std::vector<ItemText>& items);        // type 0x2034
OwnedVariant MakeStringArray(const std::vector<std::string>& texts);  // type 0x2032
OwnedVariant MakeNumberArray(const std::vector<std::uint32_t>& numbers);  // type 0x2008

// A parameter change as the connection source wants it: the keys and the values in two string
// arrays, in the order given.
struct ParameterArrays {
  OwnedVariant keys;
  OwnedVariant values;
};
ParameterArrays MakeParameterArrays(const std::vector<std::pair<std::string, std::string>>& parameters);

}  // namespace vcs_host
