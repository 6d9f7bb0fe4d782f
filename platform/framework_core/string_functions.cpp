// The framework's string functions: creation, copies, length and comparison.
#include <cwchar>
#include <string_view>

#include "host/cf_core.h"
#include "platform/framework_core/string_storage.h"

using cf_core_standin::AllocateString;
using cf_core_standin::NewString;
using cf_core_standin::StringView;

namespace {

CFRESULT StoreString(CFSTR made, CFSTR* out) {
  *out = made;
  return made == nullptr ? CF_R_OUT_OF_MEMORY : CF_S_OK;
}

// Ordinal three-way comparison; a missing text sorts before every present one.
std::int32_t CompareTexts(const wchar_t* aPresent, std::wstring_view a, const wchar_t* bPresent,
                          std::wstring_view b) {
  // A null handle and an empty string differ here although both view as empty text: null against
  // L"" gives 0 - 1 = -1, and two nulls give 0.
  if (aPresent == nullptr || bPresent == nullptr) {
    return (aPresent != nullptr) - (bPresent != nullptr);
  }
  const int order = a.compare(b);
  // compare promises only a sign, so the result is narrowed to -1, 0 or 1: an order of 7 becomes 1
  // - 0 = 1.
  return (order > 0) - (order < 0);
}

}  // namespace

extern "C" {

CFRESULT CfCreateString(const wchar_t* text, CFSTR* out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  // Null text gives an empty string, not a null handle.
  return StoreString(NewString(text == nullptr ? std::wstring_view{} : std::wstring_view{text}), out);
}

CFRESULT CfCreateStringLen(const wchar_t* text, std::uint32_t length, CFSTR* out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  // Without text the caller gets zero characters to fill in; the stored length is already length
  // and does not follow what is written later.
  if (text == nullptr) return StoreString(AllocateString(length), out);
  return StoreString(NewString({text, length}), out);
}

CFRESULT CfCopyString(CFSTR source, CFSTR* out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  if (source == nullptr) {
    *out = nullptr;
    return CF_S_OK;
  }
  // StringView carries the stored length, so the copy keeps what stands behind an embedded zero.
  return StoreString(NewString(StringView(source)), out);
}

CFRESULT CfDestroyString(CFSTR text) {
  cf_core_standin::FreeString(text);
  return CF_S_OK;
}

std::uint32_t CfStringLen(CFSTR text) { return cf_core_standin::StoredLength(text); }

CFRESULT CfCompareString(CFSTR a, CFSTR b, std::int32_t* result) {
  if (result == nullptr) return CF_R_INVALID_POINTER;
  *result = CompareTexts(a, StringView(a), b, StringView(b));
  return CF_S_OK;
}

// b ends at its first zero while a counts in full, so an a of "x", zero, "y" sorts after a b of
// "x".
CFRESULT CfCompareStringW(CFSTR a, const wchar_t* b, std::int32_t* result) {
  if (result == nullptr) return CF_R_INVALID_POINTER;
  *result = CompareTexts(a, StringView(a), b, b == nullptr ? std::wstring_view{} : std::wstring_view{b});
  return CF_S_OK;
}

}  // extern "C"
