/*
 * Builds framework variants for the plug-in to receive and turns the variants it delivers back
 * into standard containers. The builders create an array with the core's C functions, fill it, and
 * leave its handle in a Variant, whose destructor clears it. String and Sref objects own the
 * single handles meanwhile, until an element has been put or the handle is released into the
 * array's storage. The readers that return vectors go through ReadArray, which compares the
 * variant's type before it touches storage and answers a mismatch with an empty vector.
 */
#include "tests/e2e/client_values.h"

#include "host/cf_core.h"

namespace client {

namespace {

// The lower bound is 0, so the loops that put elements can pass their own counter as the index.
CFSAFEARRAY* NewArray(CFVARTYPE elementType, std::size_t count) {
  const CFSAFEARRAYBOUND bound{static_cast<std::uint32_t>(count), 0};
  return CfSafeArrayCreate(elementType, 1, &bound);
}

// Takes over the array: the handle is stored as it is and goes with the returned Variant, so the
// caller must not destroy it. The element type is combined with the array flag, which makes
// CF_VT_SREF the type 0x2034.
Variant ArrayVariant(CFVARTYPE elementType, CFSAFEARRAY* array) {
  Variant value;
  value.Ptr()->vt = static_cast<CFVARTYPE>(CF_VT_SAFEARRAY | elementType);
  value.Ptr()->parray = array;
  return value;
}

// The vector's element type is whatever read returns for a TElement. An empty result can mean an
// empty array, another type, a null handle or refused access; callers cannot tell these apart.
template <class TElement, class TRead>
auto ReadArray(const CFVARIANT& value, CFVARTYPE elementType, TRead read) {
  std::vector<decltype(read(TElement{}))> out;
  // The whole type is compared, not just the array flag, so 0x6034 (an SREF array by reference) is
  // refused before its union is read as an array handle.
  if (value.vt != (CF_VT_SAFEARRAY | elementType) || value.parray == nullptr) return out;
  std::uint32_t count = 0;
  CfSafeArrayGetElementCount(value.parray, &count);
  void* data = nullptr;
  if (CF_FAILED(CfSafeArrayAccessData(value.parray, &data)) || data == nullptr) return out;
  const auto* elements = static_cast<const TElement*>(data);
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(read(elements[i]));
  CfSafeArrayUnaccessData(value.parray);
  return out;
}

// A null REF gives six zeros, the same as a REF whose parts are all 0.
RefParts PartsOf(CFREF ref) {
  RefParts parts{};
  if (ref == nullptr) return parts;
  for (int i = 0; i < 6; ++i) parts[static_cast<std::size_t>(i)] = ref->part[i];
  return parts;
}

}  // namespace

Variant::Variant() { CfVariantInit(&value_); }

// Delegating first gives CfVariantCopy an initialised variant to write into.
Variant::Variant(const CFVARIANT& source) : Variant() { CfVariantCopy(&value_, &source); }

Variant::Variant(const Variant& other) : Variant(other.value_) {}

// Takes the bits without copying what they point to. The source must then be initialised again, or
// both destructors would clear the same array or string.
Variant::Variant(Variant&& other) noexcept : value_(other.value_) { CfVariantInit(&other.value_); }

// Assigning a temporary also makes a deep copy here, because the class declares no move
// assignment.
Variant& Variant::operator=(const Variant& other) {
  if (this != &other) CfVariantCopy(&value_, &other.value_);
  return *this;
}

Variant::~Variant() { CfVariantClear(&value_); }

String::String(const wchar_t* text) {
  if (text != nullptr) CfCreateString(text, &text_);
}

String::~String() { CfDestroyString(text_); }

// Fills only the REF; ByName fills only the name. Each handle is created directly inside item, so
// item owns it from the start.
Sref Sref::ByRef(const RefParts& parts) {
  Sref item;
  CfCreateSREF(&item.sref_);
  CfCreateREF(&item.sref_->ref);
  for (int i = 0; i < 6; ++i) item.sref_->ref->part[i] = parts[static_cast<std::size_t>(i)];
  return item;
}

Sref Sref::ByName(const std::wstring& name) {
  Sref item;
  CfCreateSREF(&item.sref_);
  CfCreateString(name.c_str(), &item.sref_->name);
  return item;
}

// Setting sref_ to null keeps the destructor from destroying the handle just given away.
SREF Sref::Release() {
  SREF handle = sref_;
  sref_ = nullptr;
  return handle;
}

// Lets a vector of Sref grow: the handle value moves along unchanged, so copies of it taken
// earlier with Get stay valid.
Sref::Sref(Sref&& other) noexcept : sref_(other.sref_) { other.sref_ = nullptr; }

Sref::~Sref() { CfDestroySREF(sref_); }

Variant Items(const std::vector<SREF>& items) {
  CFSAFEARRAY* array = NewArray(CF_VT_SREF, items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::int32_t index = static_cast<std::int32_t>(i);
    // RefItems and NameItems destroy their own SREFs once this function has returned, so the array
    // must hold copies and not the handles passed in.
    CfSafeArrayPutElement(array, &index, &items[i]);
  }
  return ArrayVariant(CF_VT_SREF, array);
}

// The handles are only borrowed from made, which therefore has to live until Items has copied
// them.
Variant RefItems(const std::vector<RefParts>& items) {
  std::vector<Sref> made;
  std::vector<SREF> handles;
  for (const RefParts& parts : items) handles.push_back(made.emplace_back(Sref::ByRef(parts)).Get());
  return Items(handles);
}

Variant NameItems(const std::vector<std::wstring>& names) {
  std::vector<Sref> made;
  std::vector<SREF> handles;
  for (const std::wstring& name : names) handles.push_back(made.emplace_back(Sref::ByName(name)).Get());
  return Items(handles);
}

Variant StringArray(const std::vector<std::wstring>& texts, std::int32_t lowerBound) {
  // Written through the storage, as a client may, so that elements whose index lies past the
  // top of the index range are there too.
  const CFSAFEARRAYBOUND bound{static_cast<std::uint32_t>(texts.size()), lowerBound};
  CFSAFEARRAY* array = CfSafeArrayCreate(CF_VT_STRING, 1, &bound);
  void* data = nullptr;
  CfSafeArrayAccessData(array, &data);
  auto* elements = static_cast<CFSTR*>(data);
  // Each string is created in its slot and belongs to the array from then on. With lowerBound
  // 2147483647 and two texts, the second would have index 2147483648, which no std::int32_t holds;
  // through the storage it is simply slot 1.
  for (std::size_t i = 0; i < texts.size(); ++i) CfCreateString(texts[i].c_str(), &elements[i]);
  CfSafeArrayUnaccessData(array);
  return ArrayVariant(CF_VT_STRING, array);
}

Variant ArrayOfType(CFVARTYPE actual, CFVARTYPE claimed, std::size_t count) {
  CFSAFEARRAY* array = NewArray(actual, count);
  std::vector<Sref> made;
  // Every pass prepares all four forms and the switch puts the one that fits. For i = 2 these are
  // the string "e2", the number 2, a variant holding 2 and an SREF named "e2". Another element
  // type leaves the slots as they were created.
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t index = static_cast<std::int32_t>(i);
    const std::wstring name = L"e" + std::to_wstring(i);
    const String text(name.c_str());
    const CFSTR handle = text.Get();
    const std::uint32_t number = static_cast<std::uint32_t>(i);
    const Variant variant = UInt32(number);
    const SREF sref = made.emplace_back(Sref::ByName(name)).Get();
    switch (actual) {
      case CF_VT_STRING: CfSafeArrayPutElement(array, &index, &handle); break;
      case CF_VT_UINT32: CfSafeArrayPutElement(array, &index, &number); break;
      case CF_VT_VARIANT: CfSafeArrayPutElement(array, &index, &variant.Get()); break;
      case CF_VT_SREF: CfSafeArrayPutElement(array, &index, &sref); break;
      default: break;
    }
  }
  Variant value = ArrayVariant(actual, array);
  // Replaces the whole type, array flag included, so claimed must carry 0x2000 itself if the
  // variant is to pass as an array. An array of CF_VT_UINT32 claimed as 0x2034 offers numbers as
  // SREF handles.
  value.Ptr()->vt = claimed;
  return value;
}

Variant ShapedRefItems(const std::vector<RefParts>& items, const std::vector<CFSAFEARRAYBOUND>& bounds) {
  CFSAFEARRAY* array = CfSafeArrayCreate(CF_VT_SREF, static_cast<std::uint32_t>(bounds.size()), bounds.data());
  void* data = nullptr;
  CfSafeArrayAccessData(array, &data);
  auto* elements = static_cast<SREF*>(data);
  // Release passes each SREF to its slot, so nothing is copied or destroyed here. The bounds must
  // offer at least as many slots as there are items: bounds of 2 and 3 elements have room for six.
  for (std::size_t i = 0; i < items.size(); ++i) elements[i] = Sref::ByRef(items[i]).Release();
  CfSafeArrayUnaccessData(array);
  return ArrayVariant(CF_VT_SREF, array);
}

// Returns a plain CFVARIANT because it only borrows: no destructor may clear holder's array
// through it. A holder of type 0x2034 gives 0x6034.
CFVARIANT ByReference(Variant& holder) {
  CFVARIANT value{};
  value.vt = static_cast<CFVARTYPE>(holder.Type() | CF_VT_BYREF);
  value.pparray = &holder.Ptr()->parray;
  return value;
}

Variant UInt32(std::uint32_t value) {
  Variant variant;
  variant.Ptr()->vt = CF_VT_UINT32;
  variant.Ptr()->ulVal = value;
  return variant;
}

Variant Text(const wchar_t* text) {
  Variant variant;
  variant.Ptr()->vt = CF_VT_STRING;
  CfCreateString(text, &variant.Ptr()->bstrVal);
  return variant;
}

// Not a Variant, so no destructor tries to clear a value under a type that has nothing behind it.
CFVARIANT RawVariant(CFVARTYPE type) {
  CFVARIANT value{};
  value.vt = type;
  return value;
}

// The marker 0xDEADBEEF makes a wrong type stand out in a comparison, where 0 could pass for a
// success code.
std::uint32_t U32(const CFVARIANT& value) {
  return value.vt == CF_VT_UINT32 || value.vt == CF_VT_INT32 ? value.ulVal : 0xDEADBEEFu;
}

// Tests the array flag alone, so unlike ReadArray it accepts every element type.
std::uint32_t Count(const CFVARIANT& value) {
  if ((value.vt & CF_VT_SAFEARRAY) == 0 || value.parray == nullptr) return 0;
  std::uint32_t count = 0;
  CfSafeArrayGetElementCount(value.parray, &count);
  return count;
}

std::vector<RefParts> SrefRefs(const CFVARIANT& value) {
  // An SREF that is null or has no REF still yields an entry of six zeros, so positions in the
  // result match those in the array.
  return ReadArray<SREF>(value, CF_VT_SREF, [](SREF item) { return PartsOf(item != nullptr ? item->ref : nullptr); });
}

std::vector<std::wstring> Strings(const CFVARIANT& value) {
  return ReadArray<CFSTR>(value, CF_VT_STRING,
                          [](CFSTR text) { return text != nullptr ? std::wstring(text) : std::wstring(); });
}

// Any type other than the two array forms fails ReadArray's check in the second return and gives
// an empty vector. A variant element that is not a 32-bit value becomes U32's marker, so the count
// stays right.
std::vector<std::uint32_t> Numbers(const CFVARIANT& value) {
  if (value.vt == (CF_VT_SAFEARRAY | CF_VT_UINT32)) {
    return ReadArray<std::uint32_t>(value, CF_VT_UINT32, [](std::uint32_t number) { return number; });
  }
  return ReadArray<CFVARIANT>(value, CF_VT_VARIANT, [](const CFVARIANT& element) { return U32(element); });
}

std::vector<CFVARTYPE> ElementTypes(const CFVARIANT& value) {
  return ReadArray<CFVARIANT>(value, CF_VT_VARIANT, [](const CFVARIANT& element) { return element.vt; });
}

}  // namespace client
