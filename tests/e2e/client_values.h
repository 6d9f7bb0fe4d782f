// Framework values as a client of the plug-in makes and reads them, through the framework
// core's C functions only (the client does not share the module's wrappers).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/cf_types.h"

namespace client {

using RefParts = std::array<std::uint32_t, 6>;

// Owns one variant; copies are deep.
class Variant {
 public:
  Variant();
  explicit Variant(const CFVARIANT& source);  // deep copy
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  ~Variant();

  const CFVARIANT& Get() const { return value_; }
  CFVARIANT* Ptr() { return &value_; }
  CFVARTYPE Type() const { return value_.vt; }

 private:
  CFVARIANT value_;
};

// Owns one framework string (null text: no string).
class String {
 public:
  explicit String(const wchar_t* text);
  String(const String&) = delete;
  String& operator=(const String&) = delete;
  ~String();
  CFSTR Get() const { return text_; }

 private:
  CFSTR text_ = nullptr;
};

// Owns one SREF.
class Sref {
 public:
  static Sref ByRef(const RefParts& parts);
  static Sref ByName(const std::wstring& name);
  Sref(Sref&& other) noexcept;
  Sref(const Sref&) = delete;
  Sref& operator=(const Sref&) = delete;
  ~Sref();
  SREF Get() const { return sref_; }
  SREF Release();  // the caller owns the handle from now on

 private:
  Sref() = default;
  SREF sref_ = nullptr;
};

// Item lists as clients pass them: type 0x2034, a copy of each SREF in order.
Variant Items(const std::vector<SREF>& items);
Variant RefItems(const std::vector<RefParts>& items);
Variant NameItems(const std::vector<std::wstring>& names);
// A one-dimensional array of strings (0x2032) or of variants holding 32-bit values (0x2030).
Variant StringArray(const std::vector<std::wstring>& texts, std::int32_t lowerBound = 0);
// Arrays that are not what a careless client says they are. ArrayOfType: count elements of
// the element type actual (strings "e0", "e1", ...; numbers 0, 1, ...; variants of type 8;
// SREFs by those names) in a variant whose type claims claimed. ShapedRefItems: SREFs by
// reference in an array of the given bounds, one record per dimension (elements in storage
// order), type 0x2034.
Variant ArrayOfType(CFVARTYPE actual, CFVARTYPE claimed, std::size_t count);
Variant ShapedRefItems(const std::vector<RefParts>& items, const std::vector<CFSAFEARRAYBOUND>& bounds);
// The array of holder passed by reference (0x4000 added, pointing at holder's array handle):
// valid while holder lives.
CFVARIANT ByReference(Variant& holder);
Variant UInt32(std::uint32_t value);  // type 8
Variant Text(const wchar_t* text);    // type 50
// A variant of the given type whose value bits are all 0 (no array behind it).
CFVARIANT RawVariant(CFVARTYPE type);

// Readers of what the module delivers. Arrays are one-dimensional with lower bound 0.
std::uint32_t U32(const CFVARIANT& value);                  // type 4 or 8
std::uint32_t Count(const CFVARIANT& value);                // elements of an array variant; 0 otherwise
std::vector<RefParts> SrefRefs(const CFVARIANT& value);     // 0x2034: the REF of each element
std::vector<std::wstring> Strings(const CFVARIANT& value);  // 0x2032 (a null element: "")
// 0x2008, or 0x2030 whose elements have type 4 or 8.
std::vector<std::uint32_t> Numbers(const CFVARIANT& value);
// 0x2030: the type of each element.
std::vector<CFVARTYPE> ElementTypes(const CFVARIANT& value);

}  // namespace client
