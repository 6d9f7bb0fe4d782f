// The framework's safe arrays: an element type, one bound record per dimension and the
// elements in one contiguous block after the record, the last index varying fastest. The array owns its
// elements (strings, REFs, SREFs, variants) and frees them when destroyed. An array is
// used by one thread at a time; the lock count only guards against destroying an array
// whose storage someone is accessing.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "host/cf_core.h"
#include "platform/framework_core/framework_core_control.h"
#include "platform/framework_core/live_counts.h"
#include "platform/framework_core/value_kind.h"

using cf_core_standin::ValueKind;

// The bounds of an array's dimensions: a one-dimensional array, by far the most common,
// keeps its bound inline and costs no allocation of its own.
class ArrayBounds {
 public:
  void assign(const CFSAFEARRAYBOUND* first, const CFSAFEARRAYBOUND* last) {
    count_ = static_cast<std::size_t>(last - first);
    if (count_ == 1) {
      single_ = *first;
    } else {
      many_.assign(first, last);
    }
  }
  std::size_t size() const { return count_; }
  const CFSAFEARRAYBOUND* data() const { return count_ == 1 ? &single_ : many_.data(); }
  const CFSAFEARRAYBOUND& operator[](std::size_t d) const { return data()[d]; }

 private:
  std::size_t count_ = 0;
  CFSAFEARRAYBOUND single_{};
  std::vector<CFSAFEARRAYBOUND> many_;
};

struct CFSAFEARRAY {
  CFVARTYPE elementType;
  const ValueKind* kind;
  ArrayBounds bounds;
  std::uint32_t elementCount;
  std::byte* data;  // elementCount * kind->size bytes right after the record, in its allocation
  std::uint32_t locks;
};

namespace {

bool IsElementType(CFVARTYPE type) {
  return type == CF_VT_UINT32 || type == CF_VT_VARIANT || type == CF_VT_STRING || type == CF_VT_REF ||
         type == CF_VT_SREF;
}

// Product of the element counts; false when it does not fit 32 bits.
bool CountElements(const CFSAFEARRAYBOUND* bounds, std::uint32_t dimensions, std::uint32_t* count) {
  std::uint64_t product = 1;
  for (std::uint32_t d = 0; d < dimensions; ++d) {
    product *= bounds[d].cElements;
    if (product > 0xFFFFFFFFu) return false;
  }
  *count = static_cast<std::uint32_t>(product);
  return true;
}

// An array of that shape whose elements all hold nothing; null when out of memory.
// The record and its elements share one allocation: the elements start at the first
// suitably aligned offset after the record.
constexpr std::size_t kElementsOffset =
    (sizeof(CFSAFEARRAY) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

void DeleteRecord(CFSAFEARRAY* array) {
  array->~CFSAFEARRAY();
  ::operator delete(static_cast<void*>(array));
}

std::atomic<std::uint32_t> elementLimit{0};

CFSAFEARRAY* NewArray(const ValueKind* kind, std::uint32_t dimensions, const CFSAFEARRAYBOUND* bounds,
                      std::uint32_t count) {
  const std::uint32_t limit = elementLimit.load(std::memory_order_relaxed);
  if (limit != 0 && count > limit) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(count) * kind->size;
  void* block = ::operator new(kElementsOffset + bytes, std::nothrow);
  if (block == nullptr) return nullptr;
  std::unique_ptr<CFSAFEARRAY, void (*)(CFSAFEARRAY*)> array(new (block) CFSAFEARRAY{}, DeleteRecord);
  try {
    array->bounds.assign(bounds, bounds + dimensions);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  array->data = static_cast<std::byte*>(block) + kElementsOffset;
  std::memset(array->data, 0, bytes);
  array->elementType = kind->type;
  array->kind = kind;
  array->elementCount = count;
  cf_core_standin::CountCreated(cf_core_standin::LiveKind::kArray);
  return array.release();
}

std::byte* ElementAt(const CFSAFEARRAY& array, std::uint32_t index) {
  return array.data + static_cast<std::size_t>(index) * array.kind->size;
}

// The position of the element that the absolute indices name, or false outside the bounds.
bool LinearIndex(const CFSAFEARRAY& array, const std::int32_t* indices, std::uint32_t* position) {
  std::uint64_t linear = 0;
  for (std::size_t d = 0; d < array.bounds.size(); ++d) {
    const std::int64_t offset = static_cast<std::int64_t>(indices[d]) - array.bounds[d].lLbound;
    if (offset < 0 || offset >= static_cast<std::int64_t>(array.bounds[d].cElements)) return false;
    linear = linear * array.bounds[d].cElements + static_cast<std::uint64_t>(offset);
  }
  *position = static_cast<std::uint32_t>(linear);
  return true;
}

CFRESULT FindElement(const CFSAFEARRAY* array, const std::int32_t* indices, const void* value,
                     std::byte** element) {
  if (array == nullptr || indices == nullptr || value == nullptr) return CF_R_INVALID_POINTER;
  std::uint32_t position = 0;
  if (!LinearIndex(*array, indices, &position)) return CF_R_OUT_OF_BOUNDS;
  *element = ElementAt(*array, position);
  return CF_S_OK;
}

void FreeArray(CFSAFEARRAY* array) {
  for (std::uint32_t i = 0; i < array->elementCount; ++i) array->kind->destroy(ElementAt(*array, i));
  DeleteRecord(array);
  cf_core_standin::CountDestroyed(cf_core_standin::LiveKind::kArray);
}

}  // namespace

extern "C" {

CFSAFEARRAY* CfSafeArrayCreate(CFVARTYPE elementType, std::uint32_t dimensions,
                               const CFSAFEARRAYBOUND* bounds) {
  std::uint32_t count = 0;
  if (!IsElementType(elementType) || dimensions == 0 || bounds == nullptr ||
      !CountElements(bounds, dimensions, &count)) {
    return nullptr;
  }
  return NewArray(cf_core_standin::FindValueKind(elementType), dimensions, bounds, count);
}

// A locked array (AccessData without UnaccessData) is not destroyed: CF_R_INVALID_OBJECT_STATE.
CFRESULT CfSafeArrayDestroy(CFSAFEARRAY* array) {
  if (array == nullptr) return CF_R_INVALID_POINTER;
  if (array->locks > 0) return CF_R_INVALID_OBJECT_STATE;
  FreeArray(array);
  return CF_S_OK;
}

// A null source gives a null copy.
CFRESULT CfSafeArrayCopy(const CFSAFEARRAY* source, CFSAFEARRAY** out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  *out = nullptr;
  if (source == nullptr) return CF_S_OK;
  CFSAFEARRAY* copy = NewArray(source->kind, static_cast<std::uint32_t>(source->bounds.size()),
                               source->bounds.data(), source->elementCount);
  if (copy == nullptr) return CF_R_OUT_OF_MEMORY;
  for (std::uint32_t i = 0; i < source->elementCount; ++i) {
    const CFRESULT result = source->kind->copy(ElementAt(*source, i), ElementAt(*copy, i));
    if (CF_FAILED(result)) {
      FreeArray(copy);
      return result;
    }
  }
  *out = copy;
  return CF_S_OK;
}

CFRESULT CfSafeArrayGetVartype(const CFSAFEARRAY* array, CFVARTYPE* elementType) {
  if (array == nullptr || elementType == nullptr) return CF_R_INVALID_POINTER;
  *elementType = array->elementType;
  return CF_S_OK;
}

std::uint32_t CfSafeArrayGetDim(const CFSAFEARRAY* array) {
  return array == nullptr ? 0 : static_cast<std::uint32_t>(array->bounds.size());
}

// The new value is copied before the old one is freed, so a failed copy changes nothing.
CFRESULT CfSafeArrayPutElement(CFSAFEARRAY* array, const std::int32_t* indices, const void* value) {
  std::byte* element = nullptr;
  const CFRESULT found = FindElement(array, indices, value, &element);
  if (CF_FAILED(found)) return found;
  alignas(CFVARIANT) std::byte copy[sizeof(CFVARIANT)] = {};
  CFRESULT result = array->kind->copy(value, copy);
  if (CF_SUCCEEDED(result)) result = array->kind->destroy(element);
  if (CF_FAILED(result)) {
    array->kind->destroy(copy);
    return result;
  }
  std::memcpy(element, copy, array->kind->size);
  return CF_S_OK;
}

// *out is overwritten, not freed: the caller passes an empty value.
CFRESULT CfSafeArrayGetElement(const CFSAFEARRAY* array, const std::int32_t* indices, void* out) {
  std::byte* element = nullptr;
  const CFRESULT found = FindElement(array, indices, out, &element);
  if (CF_FAILED(found)) return found;
  return array->kind->copy(element, out);
}

CFRESULT CfSafeArrayGetBounds(const CFSAFEARRAY* array, std::uint32_t* dimensions,
                              const CFSAFEARRAYBOUND** bounds) {
  if (array == nullptr || dimensions == nullptr || bounds == nullptr) return CF_R_INVALID_POINTER;
  *dimensions = static_cast<std::uint32_t>(array->bounds.size());
  *bounds = array->bounds.data();
  return CF_S_OK;
}

CFRESULT CfSafeArrayGetElementCount(const CFSAFEARRAY* array, std::uint32_t* count) {
  if (array == nullptr || count == nullptr) return CF_R_INVALID_POINTER;
  *count = array->elementCount;
  return CF_S_OK;
}

CFRESULT CfSafeArrayAccessData(CFSAFEARRAY* array, void** data) {
  if (array == nullptr || data == nullptr) return CF_R_INVALID_POINTER;
  ++array->locks;
  *data = array->data;
  return CF_S_OK;
}

CFRESULT CfSafeArrayUnaccessData(CFSAFEARRAY* array) {
  if (array == nullptr) return CF_R_INVALID_POINTER;
  if (array->locks == 0) return CF_R_INVALID_OBJECT_STATE;
  --array->locks;
  return CF_S_OK;
}

}  // extern "C"

void cf_core_standin::SetArrayElementLimit(std::uint32_t limit) { elementLimit.store(limit, std::memory_order_relaxed); }
