/*
 * Turns framework variants, arrays and references into short texts that tests compare as plain
 * strings. Describe looks at the type of a value and passes arrays to ArrayText, which asks the
 * array itself for its element type and joins the text of each element. Elements that are variants
 * go back through Describe, so nesting is followed to any depth. Null pointers get texts of their
 * own instead of being dereferenced.
 */
#include "tests/commands/variant_text.h"

#include <array>

#include "host/cf_core.h"
#include "values/cf_safe_array.h"
#include "values/cf_string.h"
#include "values/cf_variant.h"

namespace HmiGfx::Testing {
namespace {

std::string Quoted(CFSTR text) {
  if (text == nullptr) return "null";
  return "\"" + CCfString::FromCFSTR(text).ToUtf8() + "\"";
}

std::string RefParts(CFREF ref) {
  if (ref == nullptr) return "null";
  std::array<std::uint32_t, 6> parts{};
  for (int i = 0; i < 6; ++i) parts[i] = ref->part[i];
  return RefText(parts);
}

std::string SrefText(SREF sref) {
  if (sref == nullptr) return "null";
  // The reference wins when both are set, so a name shows only without one. An SREF with neither
  // becomes "name=null".
  if (sref->ref != nullptr) return RefParts(sref->ref);
  return "name=" + Quoted(sref->name);
}

std::string ElementText(const CCfSafeArray& array, std::int32_t index) {
  switch (array.ElementType()) {
    case CF_VT_UINT32: {
      std::uint32_t value = 0;
      array.GetElement(&index, &value);
      return std::to_string(value);
    }
    case CF_VT_STRING: {
      CCfString text;
      array.GetElement(&index, text.OutPtr());
      return Quoted(text.GetCFSTR());
    }
    case CF_VT_SREF: {
      SREF sref = nullptr;
      array.GetElement(&index, &sref);
      std::string text = SrefText(sref);
      // The element fetched is this function's to destroy, and only after its text has been built,
      // because SrefText reads through the pointer.
      if (sref != nullptr) CfDestroySREF(sref);
      return text;
    }
    case CF_VT_VARIANT: {
      CCfVariant element;
      array.GetElement(&index, element.Receive());
      return Describe(element.Get());
    }
    default:
      return "?";
  }
}

const char* ElementTypeName(CFVARTYPE elementType) {
  switch (elementType) {
    case CF_VT_UINT32: return "U4";
    case CF_VT_STRING: return "STR";
    case CF_VT_SREF: return "SREF";
    case CF_VT_VARIANT: return "VAR";
    default: return "?";
  }
}

std::string ArrayText(CFSAFEARRAY* handle) {
  if (handle == nullptr) return "null-array";
  CFVARTYPE elementType = 0;
  // The element type comes from the array and not from the variant that carried it, so a variant
  // with a misleading type is still described by its real contents.
  CfSafeArrayGetVartype(handle, &elementType);
  CFVARIANT view{};  // borrows the handle; the wrapper below reads its own copy
  view.vt = static_cast<CFVARTYPE>(CF_VT_SAFEARRAY | elementType);
  view.parray = handle;
  const CCfSafeArray array(view);

  std::string text = std::string(ElementTypeName(elementType)) + "[";
  std::uint32_t count = 0;
  array.GetElementCount(&count);
  // An empty array skips the loop and gives just the type and brackets, such as "U4[]".
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(count); ++i) {
    if (i > 0) text += ", ";
    text += ElementText(array, i);
  }
  return text + "]";
}

}  // namespace

std::string U4(std::uint32_t value) { return "u4:" + std::to_string(value); }

std::string RefText(const std::array<std::uint32_t, 6>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? "." : "") + std::to_string(parts[i]);
  return text;
}

std::string Describe(const CFVARIANT& value) {
  // The array bit is tested before the switch because it is combined with the element type; the
  // switch compares whole types and would end in its default.
  if ((value.vt & CF_VT_SAFEARRAY) != 0) return ArrayText(value.parray);
  switch (value.vt) {
    case CF_VT_EMPTY: return "empty";
    case CF_VT_UINT32: return U4(value.ulVal);
    case CF_VT_INT32: return "i4:" + std::to_string(value.ulVal);
    case CF_VT_STRING: return "str:" + Quoted(value.bstrVal);
    case CF_VT_REF: return "ref:" + RefParts(value.refVal);
    case CF_VT_SREF: return "sref:" + SrefText(value.srefVal);
    default: return "type" + std::to_string(value.vt);
  }
}

std::vector<std::string> Describe(const Completion& completion) {
  std::vector<std::string> texts;
  for (const CCfVariant& variant : completion) texts.push_back(Describe(variant.Get()));
  return texts;
}

}  // namespace HmiGfx::Testing
