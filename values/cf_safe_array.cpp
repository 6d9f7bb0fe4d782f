#include "values/cf_safe_array.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "host/cf_core.h"

namespace HmiGfx {
namespace {

// A deep copy; null for a null source or a failed copy.
CFSAFEARRAY* CopyIfAny(const CFSAFEARRAY* source) {
  if (source == nullptr) return nullptr;
  CFSAFEARRAY* copy = nullptr;
  if (CF_FAILED(CfSafeArrayCopy(source, &copy))) {
    if (copy != nullptr) CfSafeArrayDestroy(copy);
    return nullptr;
  }
  return copy;
}

// The bounds of the usual few dimensions stay on the stack: an answer makes an array per
// column and two per row.
CFSAFEARRAY* Create(CFVARTYPE elementType, std::uint32_t dimensions, std::uint32_t count, std::int32_t lowerBound) {
  constexpr std::uint32_t kOnStack = 4;
  // With no dimensions there is no bound record to point at, so the framework gets a null pointer
  // and its answer is returned as it is.
  if (dimensions == 0) return CfSafeArrayCreate(elementType, 0, nullptr);
  if (dimensions <= kOnStack) {
    std::array<CFSAFEARRAYBOUND, kOnStack> bounds{};
    // Fills all four records, though the framework is told of only the first ones. For example,
    // dimensions 2, count 5 and lowerBound 0 pass two records of five elements starting at index
    // 0.
    bounds.fill(CFSAFEARRAYBOUND{count, lowerBound});
    return CfSafeArrayCreate(elementType, dimensions, bounds.data());
  }
  const std::vector<CFSAFEARRAYBOUND> bounds(dimensions, CFSAFEARRAYBOUND{count, lowerBound});
  return CfSafeArrayCreate(elementType, dimensions, bounds.data());
}

// Bytes of one element in the array's storage, as the framework lays it out; 0 for a type
// without elements.
std::size_t StorageSize(CFVARTYPE elementType) {
  // For strings, REFs and SREFs this is the size of the handle, not of what it points to.
  // KeepFirst relies on that: moving these bytes moves ownership without copying the content.
  switch (elementType) {
    case CF_VT_UINT32: return sizeof(std::uint32_t);
    case CF_VT_VARIANT: return sizeof(CFVARIANT);
    case CF_VT_STRING: return sizeof(CFSTR);
    case CF_VT_REF: return sizeof(CFREF);
    case CF_VT_SREF: return sizeof(SREF);
    default: return 0;
  }
}

// The whole variant as element 0 of a new array of variants.
CFSAFEARRAY* WrapInArray(const CFVARIANT& value) {
  CFSAFEARRAY* array = Create(CF_VT_VARIANT, 1, 1, 0);
  if (array == nullptr) return nullptr;
  const std::int32_t index = 0;
  // The framework stores a copy, so value stays with the caller; if that fails, the new array is
  // destroyed rather than returned with an unset element.
  if (CF_FAILED(CfSafeArrayPutElement(array, &index, &value))) {
    CfSafeArrayDestroy(array);
    return nullptr;
  }
  return array;
}

CFSAFEARRAY* ArrayFromVariant(const CFVARIANT& value) {
  // The array flag is tested first: a by-reference value that is no array is wrapped as it stands,
  // and pparray is read only when both flags are set.
  if ((value.vt & CF_VT_SAFEARRAY) == 0) return WrapInArray(value);
  if ((value.vt & CF_VT_BYREF) != 0) return value.pparray == nullptr ? nullptr : CopyIfAny(*value.pparray);
  return CopyIfAny(value.parray);
}

}  // namespace

CCfSafeArray::CCfSafeArray(CFVARTYPE elementType, std::uint32_t dimensions, std::uint32_t count,
                           std::int32_t lowerBound)
    : array_(Create(elementType, dimensions, count, lowerBound)) {}

CCfSafeArray::CCfSafeArray(const CFVARIANT& value) : array_(ArrayFromVariant(value)) {}

CCfSafeArray::CCfSafeArray(const CCfSafeArray& other) : array_(CopyIfAny(other.array_)) {}

CCfSafeArray::CCfSafeArray(CCfSafeArray&& other) noexcept : array_(other.Detach()) {}

CCfSafeArray& CCfSafeArray::operator=(const CCfSafeArray& other) {
  if (this != &other) {
    // Destroy() calls the framework even for a null handle, so an empty wrapper skips it here.
    if (array_ != nullptr) Destroy();
    array_ = CopyIfAny(other.array_);
  }
  return *this;
}

CCfSafeArray& CCfSafeArray::operator=(CCfSafeArray&& other) noexcept {
  if (this != &other) {
    if (array_ != nullptr) Destroy();
    array_ = other.Detach();
  }
  return *this;
}

CCfSafeArray::~CCfSafeArray() { Destroy(); }

// array_ becomes null whatever the framework answers, so the destructor cannot pass the same
// handle again after a failure.
CFRESULT CCfSafeArray::Destroy() { return CfSafeArrayDestroy(std::exchange(array_, nullptr)); }

CFRESULT CCfSafeArray::AccessData(void** data) {
  // An empty wrapper is answered without calling the framework; the methods from here to
  // GetElementCount all do the same.
  if (array_ == nullptr) return CF_R_INVALID_POINTER;
  return CfSafeArrayAccessData(array_, data);
}

CFRESULT CCfSafeArray::UnaccessData() {
  if (array_ == nullptr) return CF_R_INVALID_POINTER;
  return CfSafeArrayUnaccessData(array_);
}

CFRESULT CCfSafeArray::GetElement(const std::int32_t* index, void* out) const {
  if (array_ == nullptr) return CF_R_INVALID_POINTER;
  return CfSafeArrayGetElement(array_, index, out);
}

CFRESULT CCfSafeArray::PutElement(const std::int32_t* index, const void* value) {
  if (array_ == nullptr) return CF_R_INVALID_POINTER;
  return CfSafeArrayPutElement(array_, index, value);
}

CFRESULT CCfSafeArray::GetBounds(std::uint32_t* dimensions, const CFSAFEARRAYBOUND** bounds) const {
  if (array_ == nullptr) return CF_R_INVALID_POINTER;
  return CfSafeArrayGetBounds(array_, dimensions, bounds);
}

CFRESULT CCfSafeArray::GetElementCount(std::uint32_t* count) const {
  if (array_ == nullptr) return CF_R_INVALID_POINTER;
  return CfSafeArrayGetElementCount(array_, count);
}

CFVARTYPE CCfSafeArray::ElementType() const {
  CFVARTYPE type = 0;
  if (array_ == nullptr || CF_FAILED(CfSafeArrayGetVartype(array_, &type))) return 0;
  return type;
}

// The moved elements are zeroed in the old storage, where zero holds nothing, so that
// destroying the old array frees only the elements behind them.
bool CCfSafeArray::Resize(std::uint32_t count) {
  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* bounds = nullptr;
  if (CF_FAILED(GetBounds(&dimensions, &bounds)) || dimensions != 1) return false;
  const std::uint32_t kept = std::min(count, bounds[0].cElements);
  if (bounds[0].cElements == count) return true;
  const std::size_t size = StorageSize(ElementType());
  CCfSafeArray resized(ElementType(), 1, count, bounds[0].lLbound);
  if (size == 0 || resized.IsEmpty()) return false;
  if (kept == 0) {
    *this = std::move(resized);
    return true;
  }
  void* from = nullptr;
  void* to = nullptr;
  if (CF_FAILED(AccessData(&from)) || from == nullptr) return false;
  if (CF_SUCCEEDED(resized.AccessData(&to)) && to != nullptr) {
    std::memcpy(to, from, kept * size);
    std::memset(from, 0, kept * size);
    resized.UnaccessData();
  }
  UnaccessData();
  if (to == nullptr) return false;
  *this = std::move(resized);
  return true;
}

bool CCfSafeArray::KeepFirst(std::uint32_t count) {
  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* bounds = nullptr;
  if (CF_FAILED(GetBounds(&dimensions, &bounds)) || dimensions != 1 || bounds[0].cElements < count) return false;
  return Resize(count);
}

CFSAFEARRAY* CCfSafeArray::Detach() { return std::exchange(array_, nullptr); }

}  // namespace HmiGfx
