/*
 * Maps a variant type to the storage size, copy function and destroy function for one value of it,
 * through a constant table that FindValueKind searches. The functions take untyped pointers and
 * read them as the type of their table row, so a caller must pass storage of the type it looked
 * up. Values that own something are handed on to the framework's own copy and free functions.
 */
#include "platform/framework_core/value_kind.h"

#include <cstdint>
#include <cstring>

#include "host/cf_core.h"

namespace cf_core_standin {
namespace {

template <class T>
const T& As(const void* value) {
  return *static_cast<const T*>(value);
}
template <class T>
T& As(void* value) {
  return *static_cast<T*>(value);
}

CFRESULT CopyUInt32(const void* source, void* destination) {
  As<std::uint32_t>(destination) = As<std::uint32_t>(source);
  return CF_S_OK;
}
CFRESULT DestroyUInt32(void* value) {
  As<std::uint32_t>(value) = 0;
  return CF_S_OK;
}

CFRESULT CopyVariant(const void* source, void* destination) {
  // CfVariantCopy clears its destination before it stores the result, so the raw storage has to be
  // a valid empty variant first.
  CfVariantInit(&As<CFVARIANT>(destination));
  return CfVariantCopy(&As<CFVARIANT>(destination), &As<CFVARIANT>(source));
}
// Unlike the other destroy functions here, this one can fail: CfVariantClear reports an array that
// could not be destroyed and leaves the variant as it was.
CFRESULT DestroyVariant(void* value) { return CfVariantClear(&As<CFVARIANT>(value)); }

CFRESULT CopyString(const void* source, void* destination) {
  return CfCopyString(As<CFSTR>(source), &As<CFSTR>(destination));
}
CFRESULT DestroyString(void* value) {
  CfDestroyString(As<CFSTR>(value));
  // With the handle set to null, destroying the same value again frees no string twice.
  As<CFSTR>(value) = nullptr;
  return CF_S_OK;
}

CFRESULT CopyRef(const void* source, void* destination) {
  return CfCopyREF(As<CFREF>(source), &As<CFREF>(destination));
}
CFRESULT DestroyRef(void* value) {
  CfDestroyREF(As<CFREF>(value));
  As<CFREF>(value) = nullptr;
  return CF_S_OK;
}

CFRESULT CopySref(const void* source, void* destination) {
  return CfCopySREF(As<SREF>(source), &As<SREF>(destination));
}
CFRESULT DestroySref(void* value) {
  CfDestroySREF(As<SREF>(value));
  As<SREF>(value) = nullptr;
  return CF_S_OK;
}

// CF_VT_INT32 shares the unsigned functions, since copying or zeroing its four bytes does not
// depend on the sign.
constexpr ValueKind kKinds[] = {
    {CF_VT_INT32, sizeof(std::uint32_t), CopyUInt32, DestroyUInt32},
    {CF_VT_UINT32, sizeof(std::uint32_t), CopyUInt32, DestroyUInt32},
    {CF_VT_VARIANT, sizeof(CFVARIANT), CopyVariant, DestroyVariant},
    {CF_VT_STRING, sizeof(CFSTR), CopyString, DestroyString},
    {CF_VT_REF, sizeof(CFREF), CopyRef, DestroyRef},
    {CF_VT_SREF, sizeof(SREF), CopySref, DestroySref},
};

}  // namespace

const ValueKind* FindValueKind(CFVARTYPE type) {
  for (const ValueKind& kind : kKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

}  // namespace cf_core_standin
