// CCfVariant: owns the content of exactly one framework variant and is laid out as one, so
// a CCfVariant* may be passed where the framework expects a CFVARIANT*. Copies are deep; the
// content is cleared on destruction. A plain value: one owner, no locking.
#pragma once

#include <cstdint>
#include <type_traits>

#include "host/cf_types.h"

namespace HmiGfx {

class CCfREF;
class CCfSREF;
class CCfSafeArray;
class CCfString;

class CCfVariant {
 public:
  CCfVariant();
  explicit CCfVariant(std::uint32_t value);      // type 8
  explicit CCfVariant(const CCfSREF& sref);      // type 52 copy; empty when there is nothing to copy
  explicit CCfVariant(const CCfREF& ref);        // type 51 copy; empty when there is nothing to copy
  explicit CCfVariant(const CFVARIANT& source);  // deep copy
  static CCfVariant Int32(std::uint32_t value);  // type 4
  // Type 50 holding a copy; an empty string gives a new empty framework string.
  static CCfVariant String(const CCfString& text);

  CCfVariant(const CCfVariant& other);
  CCfVariant(CCfVariant&& other) noexcept;
  CCfVariant& operator=(const CCfVariant& other);
  CCfVariant& operator=(CCfVariant&& other) noexcept;
  ~CCfVariant();

  // Clears this variant and takes over the array (element type | 0x2000); the array wrapper
  // becomes empty. Returns the result of the clear. An empty array leaves this empty.
  CFRESULT AttachArray(CCfSafeArray& array);
  // Converts source (this variant when null) to type, the result in this variant.
  CFRESULT ChangeType(CFVARTYPE type, const CFVARIANT* source = nullptr);
  bool IsByRef() const { return (value_.vt & CF_VT_BYREF) != 0; }
  // The value as 32-bit unsigned, read through a reference; 0 when it cannot be converted.
  std::uint32_t ToUInt32() const;
  CFVARTYPE Type() const { return value_.vt; }
  const CFVARIANT& Get() const { return value_; }
  CFVARIANT* Ptr() { return &value_; }
  // Clears the content and gives the slot, for an out-parameter.
  CFVARIANT* Receive();
  // Hands the content to the caller, who then clears it; this becomes empty.
  CFVARIANT Detach();

 private:
  void CopyFrom(const CFVARIANT& source);
  void Clear();

  CFVARIANT value_;
};

static_assert(std::is_standard_layout_v<CCfVariant>);
static_assert(sizeof(CCfVariant) == sizeof(CFVARIANT));

}  // namespace HmiGfx
