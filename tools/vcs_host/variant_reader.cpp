/*
 * Turns framework variants into FieldValue, REF parts or strings that own their data. The array
 * readers go through ReadElements, which checks the type with ArrayOf, walks the elements with
 * ForEachElement and converts each copy before freeing it. ReadValue and ReadAnyArray call each
 * other, so a variant inside an array, or an array inside a variant, is read to its full depth.
 * Failures travel as a text in *remark next to an empty result; ReadValue has no such parameter
 * and puts the text into the value itself.
 */
#include "tools/vcs_host/variant_reader.h"

#include <cstdio>

#include "host/cf_core.h"
#include "tools/vcs_host/utf8_text.h"

namespace vcs_host {

namespace {

std::string TypeText(CFVARTYPE type) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(type));
  return text;
}

// Dereferences ref without a test; the callers check for null first.
RefParts PartsOf(CFREF ref) {
  RefParts parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = ref->part[i];
  return parts;
}

FieldValue Other(CFVARTYPE type, const std::string& text) { return FieldValue{FieldValue::Kind::kOther, type, 0, text}; }

FieldValue ReadText(CFSTR text) { return FieldValue{FieldValue::Kind::kText, CF_VT_STRING, 0, Utf8FromWide(text)}; }

FieldValue ReadRef(CFREF ref) {
  // A null REF becomes a value with a text rather than a failure, so the rest of the array is
  // still read.
  if (ref == nullptr) return Other(CF_VT_REF, "REF without handle");
  return FieldValue{FieldValue::Kind::kRef, CF_VT_REF, 0, RefText(PartsOf(ref))};
}

// Visits each element of a one-dimensional array, handing a pointer to a copy of the
// element's storage (freed afterwards by free) to visit.
template <class Storage, class Visit, class Free>
bool ForEachElement(CFSAFEARRAY* array, Visit visit, Free free, std::string* remark) {
  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* bounds = nullptr;
  // bounds is read only after this test; with one dimension, bounds[0] describes the whole array.
  if (CF_FAILED(CfSafeArrayGetBounds(array, &dimensions, &bounds)) || bounds == nullptr || dimensions != 1) {
    *remark = "an array that is not one-dimensional";
    return false;
  }
  for (std::uint32_t i = 0; i < bounds[0].cElements; ++i) {
    // The framework counts from the array's own lower bound: with lLbound 1 and 3 elements the
    // indexes are 1, 2, 3, while the remark below counts from 0.
    const std::int32_t index = bounds[0].lLbound + static_cast<std::int32_t>(i);
    Storage element{};
    if (CF_FAILED(CfSafeArrayGetElement(array, &index, &element))) {
      *remark = "element " + std::to_string(i) + " cannot be read";
      return false;
    }
    // visit must copy what it needs, since free releases the element's storage right after it.
    visit(element);
    free(element);
  }
  return true;
}

// The array of a variant with the wanted element type (0: any), or null with a remark.
CFSAFEARRAY* ArrayOf(const CFVARIANT& value, CFVARTYPE elementType, std::string* remark) {
  // Null with the remark untouched means there was nothing to read; the other null results below
  // set a remark, which is how a caller tells the two apart.
  if (value.vt == CF_VT_EMPTY) return nullptr;
  const bool isArray = (value.vt & CF_VT_SAFEARRAY) != 0 && (value.vt & CF_VT_BYREF) == 0;
  // With a wanted element type the whole vt must match exactly, so further flag bits lead to a
  // refusal too.
  if (!isArray || (elementType != 0 && value.vt != (CF_VT_SAFEARRAY | elementType))) {
    *remark = "type " + TypeText(value.vt) + " where " +
              (elementType == 0 ? std::string("an array") : TypeText(CF_VT_SAFEARRAY | elementType)) + " was expected";
    return nullptr;
  }
  if (value.parray == nullptr) *remark = "an array variant without an array";
  return value.parray;
}

template <class Result, class Storage, class Convert, class Free>
std::optional<std::vector<Result>> ReadElements(const CFVARIANT& value, CFVARTYPE elementType, Convert convert,
                                               Free free, std::string* remark) {
  CFSAFEARRAY* array = ArrayOf(value, elementType, remark);
  if (array == nullptr) return std::nullopt;
  std::vector<Result> results;
  const bool read = ForEachElement<Storage>(
      array, [&](Storage& element) { results.push_back(convert(element)); }, free, remark);
  // One unreadable element discards the results gathered so far; the elements visited before it
  // have already been freed.
  if (!read) return std::nullopt;
  return results;
}

FieldValue ReadSref(SREF sref) {
  if (sref == nullptr) return FieldValue{FieldValue::Kind::kEmpty, CF_VT_SREF, 0, {}};
  // The REF takes precedence; the name is used only when there is no REF.
  if (sref->ref != nullptr) return FieldValue{FieldValue::Kind::kRef, CF_VT_SREF, 0, RefText(PartsOf(sref->ref))};
  return FieldValue{FieldValue::Kind::kText, CF_VT_SREF, 0, Utf8FromWide(sref->name)};
}

std::optional<std::vector<FieldValue>> ReadAnyArray(CFSAFEARRAY* array, std::string* remark) {
  CFVARTYPE elementType = 0;
  CfSafeArrayGetVartype(array, &elementType);
  // ReadElements takes a variant, so the bare array is wrapped in a local one. The probe only
  // borrows the array and is never cleared, which leaves ownership with the caller.
  CFVARIANT probe{};
  probe.vt = static_cast<CFVARTYPE>(CF_VT_SAFEARRAY | elementType);
  probe.parray = array;
  const auto noFree = [](auto&) {};
  // Each case pairs the storage type with the function that frees it; a wrong pair would leak the
  // element copies or release them wrongly. Numbers own nothing and use noFree.
  switch (elementType) {
    case CF_VT_UINT32:
      return ReadElements<FieldValue, std::uint32_t>(
          probe, elementType, [](std::uint32_t& n) { return FieldValue{FieldValue::Kind::kNumber, 8, n, {}}; },
          noFree, remark);
    case CF_VT_STRING:
      return ReadElements<FieldValue, CFSTR>(
          probe, elementType, [](CFSTR& s) { return ReadText(s); },
          [](CFSTR& s) { CfDestroyString(s); }, remark);
    case CF_VT_REF:
      return ReadElements<FieldValue, CFREF>(
          probe, elementType, [](CFREF& r) { return ReadRef(r); },
          [](CFREF& r) { CfDestroyREF(r); }, remark);
    case CF_VT_SREF:
      return ReadElements<FieldValue, SREF>(
          probe, elementType, [](SREF& s) { return ReadSref(s); }, [](SREF& s) { CfDestroySREF(s); }, remark);
    case CF_VT_VARIANT:
      // Calls back into ReadValue, so an element that is itself an array becomes one text.
      return ReadElements<FieldValue, CFVARIANT>(
          probe, elementType, [](CFVARIANT& v) { return ReadValue(v); }, [](CFVARIANT& v) { CfVariantClear(&v); },
          remark);
    default:
      *remark = "an array of element type " + TypeText(elementType);
      return std::nullopt;
  }
}

}  // namespace

FieldValue ReadValue(const CFVARIANT& value) {
  switch (value.vt) {
    case CF_VT_EMPTY: return FieldValue{};
    case CF_VT_UINT32:
    case CF_VT_INT32: return FieldValue{FieldValue::Kind::kNumber, value.vt, value.ulVal, {}};
    case CF_VT_STRING: return ReadText(value.bstrVal);
    case CF_VT_REF: return ReadRef(value.refVal);
    case CF_VT_SREF: return ReadSref(value.srefVal);
    default: break;
  }
  // An array by reference or a null array skips this block and is shown by its type number alone.
  if ((value.vt & CF_VT_SAFEARRAY) != 0 && (value.vt & CF_VT_BYREF) == 0 && value.parray != nullptr) {
    std::string remark;
    const std::optional<std::vector<FieldValue>> elements = ReadAnyArray(value.parray, &remark);
    // The remark becomes the field's text, so one odd field does not spoil the values around it.
    if (!elements) return Other(value.vt, remark);
    std::string text = "array of " + std::to_string(elements->size()) + ":";
    // Three numbers 4, 5 and 6 give "array of 3: 4 5 6"; an element without text adds just its
    // blank.
    for (const FieldValue& element : *elements) {
      text += " " + (element.kind == FieldValue::Kind::kNumber ? std::to_string(element.number) : element.text);
    }
    return Other(value.vt, text);
  }
  return Other(value.vt, "type " + TypeText(value.vt));
}

std::optional<std::vector<FieldValue>> ReadArray(const CFVARIANT& value, std::string* remark) {
  // Type 0 accepts any element type here; ReadAnyArray then asks the array itself and picks the
  // reader.
  CFSAFEARRAY* array = ArrayOf(value, 0, remark);
  if (array == nullptr) return std::nullopt;
  return ReadAnyArray(array, remark);
}

std::optional<std::vector<std::optional<RefParts>>> ReadRefArray(const CFVARIANT& value, std::string* remark) {
  return ReadElements<std::optional<RefParts>, SREF>(
      value, CF_VT_SREF,
      [](SREF& sref) -> std::optional<RefParts> {
        // The slot stays as nullopt instead of being skipped, so positions in the result match
        // those in the array.
        if (sref == nullptr || sref->ref == nullptr) return std::nullopt;
        return PartsOf(sref->ref);
      },
      [](SREF& sref) { CfDestroySREF(sref); }, remark);
}

std::optional<std::vector<std::optional<std::string>>> ReadNameArray(const CFVARIANT& value, std::string* remark) {
  return ReadElements<std::optional<std::string>, CFSTR>(
      value, CF_VT_STRING,
      [](CFSTR& text) -> std::optional<std::string> {
        // Tested here because Utf8FromWide gives "" for null, which would look the same as an
        // empty string.
        if (text == nullptr) return std::nullopt;
        return Utf8FromWide(text);
      },
      [](CFSTR& text) { CfDestroyString(text); }, remark);
}

std::optional<std::vector<std::vector<FieldValue>>> ReadNestedArray(const CFVARIANT& value, std::string* remark) {
  return ReadElements<std::vector<FieldValue>, CFVARIANT>(
      value, CF_VT_VARIANT,
      [remark](CFVARIANT& element) {
        if (element.vt == CF_VT_EMPTY) return std::vector<FieldValue>{};
        std::string inner;
        std::optional<std::vector<FieldValue>> values = ReadArray(element, &inner);
        // The outer read goes on after a bad element, so a caller can get both a result and a
        // remark. The first remark is kept, which requires *remark to be empty at the start.
        if (!values && remark->empty()) *remark = "a property element: " + inner;
        // A failed element leaves an empty list in its place, keeping later elements at their
        // index.
        return values.value_or(std::vector<FieldValue>{});
      },
      [](CFVARIANT& element) { CfVariantClear(&element); }, remark);
}

}  // namespace vcs_host
