// The module's read-only ICfArrayVariant: a reference-counted object that owns deep copies
// of a list of variants, made by CreateArrayVariant and handed to the system-source plug-in.
// The values never change after construction, so any thread may read them; the count is
// atomic and the last Release deletes the object.
#pragma once

#include <cstdint>
#include <vector>

#include "host/cf_unknown.h"
#include "module/atomic_ref_count.h"
#include "values/cf_variant.h"

namespace CfInternal {

template <class TInterface>
class CCfArrayInterfaceImpl;

// Everything but GetAtPtr, which the instantiated class supplies.
template <>
class CCfArrayInterfaceImpl<ICfArrayVariant> : public ICfArrayVariant {
 public:
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override;
  CFRESULT GetCount(std::uint32_t* count) override;
  CFRESULT GetAt(std::uint32_t index, CFVARIANT* value) override;
  CFRESULT GetAtPtr(std::uint32_t index, const CFVARIANT** value) override = 0;

 protected:
  explicit CCfArrayInterfaceImpl(const std::vector<HmiGfx::CCfVariant>& values);
  explicit CCfArrayInterfaceImpl(std::vector<HmiGfx::CCfVariant>&& values);
  // One value, kept in the object itself (a lookup of one name or reference).
  explicit CCfArrayInterfaceImpl(HmiGfx::CCfVariant&& value);
  virtual ~CCfArrayInterfaceImpl();

  bool IsIndex(std::uint32_t index) const { return index < size_; }
  const HmiGfx::CCfVariant& At(std::uint32_t index) const { return values_.empty() ? single_ : values_[index]; }
  HmiGfx::CCfVariant& At(std::uint32_t index) { return values_.empty() ? single_ : values_[index]; }

 private:
  HmiGfx::CCfVariant single_;              // the one value when values_ is empty
  std::vector<HmiGfx::CCfVariant> values_;
  std::uint32_t size_;
  HmiGfx::CCfAtomicRefCount count_;
};

class CCfArrayInterfaceImplVariant : public CCfArrayInterfaceImpl<ICfArrayVariant> {
 public:
  explicit CCfArrayInterfaceImplVariant(const std::vector<HmiGfx::CCfVariant>& values);
  explicit CCfArrayInterfaceImplVariant(std::vector<HmiGfx::CCfVariant>&& values);
  explicit CCfArrayInterfaceImplVariant(HmiGfx::CCfVariant&& value);
  CFRESULT GetAtPtr(std::uint32_t index, const CFVARIANT** value) override;
  // Moves the value at index out, leaving it empty. Only for the holder of the last
  // reference: nobody else can read the values any more.
  HmiGfx::CCfVariant TakeLast(std::uint32_t index);

 protected:
  ~CCfArrayInterfaceImplVariant() override;
};

}  // namespace CfInternal

namespace HmiGfx {

// A new array object holding copies of values, stored in *out with one reference for the
// caller; nothing happens for a null out. values may be destroyed at once.
void CreateArrayVariant(const std::vector<CCfVariant>& values, ICfArrayVariant** out);
// As above, taking the values over instead of copying them; values is left empty.
void CreateArrayVariant(std::vector<CCfVariant>&& values, ICfArrayVariant** out);
// An array of the one value, taken over; value is left empty. Null when it cannot be made
// (value then keeps its content); otherwise the caller holds one reference.
CfInternal::CCfArrayInterfaceImplVariant* CreateArrayVariantOf(CCfVariant&& value);

}  // namespace HmiGfx
