#include "values/array_variant.h"

#include <new>
#include <utility>

#include "host/cf_core.h"
#include "module/allocation.h"
#include "module/interface_table.h"

namespace CfInternal {

CCfArrayInterfaceImpl<ICfArrayVariant>::CCfArrayInterfaceImpl(const std::vector<HmiGfx::CCfVariant>& values)
    : values_(values), size_(static_cast<std::uint32_t>(values_.size())) {}

CCfArrayInterfaceImpl<ICfArrayVariant>::CCfArrayInterfaceImpl(std::vector<HmiGfx::CCfVariant>&& values)
    : values_(std::move(values)), size_(static_cast<std::uint32_t>(values_.size())) {}

CCfArrayInterfaceImpl<ICfArrayVariant>::CCfArrayInterfaceImpl(HmiGfx::CCfVariant&& value)
    : single_(std::move(value)), size_(1) {}

// The values clear themselves as the vector goes.
CCfArrayInterfaceImpl<ICfArrayVariant>::~CCfArrayInterfaceImpl() = default;

std::uint32_t CCfArrayInterfaceImpl<ICfArrayVariant>::AddRef() { return count_.Increment(); }

std::uint32_t CCfArrayInterfaceImpl<ICfArrayVariant>::Release() {
  const std::uint32_t remaining = count_.Decrement();
  // The count is kept in a local because no member may be read after the delete; the virtual
  // destructor lets this base-class delete destroy the derived object.
  if (remaining == 0) delete this;
  return remaining;
}

CFRESULT CCfArrayInterfaceImpl<ICfArrayVariant>::QueryInterface(const CFUUID& interfaceId, void** out) {
  ICfArrayVariant* self = this;
  return HmiGfx::QueryInterfaceFromTable<CFUUID, ICfUnknown>(
      interfaceId, out, {{IID_ICfUnknown, self}, {IID_ICfArrayVariant, self}});
}

CFRESULT CCfArrayInterfaceImpl<ICfArrayVariant>::GetCount(std::uint32_t* count) {
  if (count == nullptr) return CF_R_INVALID_ARGUMENTS;
  *count = size_;
  return CF_S_OK;
}

// The copy's result is not looked at: a valid index gives 0.
CFRESULT CCfArrayInterfaceImpl<ICfArrayVariant>::GetAt(std::uint32_t index, CFVARIANT* value) {
  if (value == nullptr || !IsIndex(index)) return CF_R_INVALID_ARGUMENTS;
  CFVARIANT copy;
  CfVariantInit(&copy);
  CfVariantCopy(&copy, &At(index).Get());
  *value = copy;
  return CF_S_OK;
}

CCfArrayInterfaceImplVariant::CCfArrayInterfaceImplVariant(const std::vector<HmiGfx::CCfVariant>& values)
    : CCfArrayInterfaceImpl<ICfArrayVariant>(values) {}

CCfArrayInterfaceImplVariant::CCfArrayInterfaceImplVariant(std::vector<HmiGfx::CCfVariant>&& values)
    : CCfArrayInterfaceImpl<ICfArrayVariant>(std::move(values)) {}

CCfArrayInterfaceImplVariant::CCfArrayInterfaceImplVariant(HmiGfx::CCfVariant&& value)
    : CCfArrayInterfaceImpl<ICfArrayVariant>(std::move(value)) {}

CCfArrayInterfaceImplVariant::~CCfArrayInterfaceImplVariant() = default;

HmiGfx::CCfVariant CCfArrayInterfaceImplVariant::TakeLast(std::uint32_t index) {
  if (!IsIndex(index)) return HmiGfx::CCfVariant();
  return std::move(At(index));
}

CFRESULT CCfArrayInterfaceImplVariant::GetAtPtr(std::uint32_t index, const CFVARIANT** value) {
  if (value == nullptr || !IsIndex(index)) return CF_R_INVALID_ARGUMENTS;
  *value = &At(index).Get();
  return CF_S_OK;
}

}  // namespace CfInternal

namespace HmiGfx {

namespace {

template <class TValues>
CfInternal::CCfArrayInterfaceImplVariant* MakeArrayVariant(TValues&& values) {
  auto* made = NewObject<CfInternal::CCfArrayInterfaceImplVariant>(std::forward<TValues>(values));
  if (made != nullptr) made->AddRef();
  return made;
}

template <class TValues>
void MakeArrayVariant(TValues&& values, ICfArrayVariant** out) {
  if (out != nullptr) *out = MakeArrayVariant(std::forward<TValues>(values));
}

}  // namespace

void CreateArrayVariant(const std::vector<CCfVariant>& values, ICfArrayVariant** out) { MakeArrayVariant(values, out); }

void CreateArrayVariant(std::vector<CCfVariant>&& values, ICfArrayVariant** out) {
  // A named rvalue reference is an lvalue, so without std::move the template would copy the
  // values.
  MakeArrayVariant(std::move(values), out);
}

CfInternal::CCfArrayInterfaceImplVariant* CreateArrayVariantOf(CCfVariant&& value) {
  return MakeArrayVariant(std::move(value));
}

}  // namespace HmiGfx
