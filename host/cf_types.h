// Framework core value types: identifiers, result codes, variants, strings, references,
// string references and safe arrays, laid out as the framework hands them over.
#pragma once

#include <cstdint>
#include <cstring>

using CFRESULT = std::uint32_t;

inline constexpr bool CF_SUCCEEDED(CFRESULT result) { return (result & 0x80000000u) == 0; }
inline constexpr bool CF_FAILED(CFRESULT result) { return !CF_SUCCEEDED(result); }

inline constexpr CFRESULT CF_S_OK = 0x00000000u;
inline constexpr CFRESULT CF_R_FAIL = 0x80000000u;
inline constexpr CFRESULT CF_R_INVALID_ARGUMENTS = 0x80000004u;
inline constexpr CFRESULT CF_R_INVALID_POINTER = 0x80000006u;
inline constexpr CFRESULT CF_R_NO_INTERFACE = 0x80000009u;
inline constexpr CFRESULT CF_R_INVALID_OBJECT_STATE = 0x8000000Au;
inline constexpr CFRESULT CF_R_OUT_OF_MEMORY = 0x8000001Du;
inline constexpr CFRESULT CF_R_CLASS_NOT_AVAILABLE = 0x80000021u;
// A conversion the framework does not offer between the two variant types.
inline constexpr CFRESULT CF_R_TYPE_MISMATCH = 0x80000005u;
// An index or bound outside the array.
inline constexpr CFRESULT CF_R_OUT_OF_BOUNDS = 0x8000000Bu;

// 16-byte identifier; two identifiers are equal when all 16 bytes are equal.
struct CFUUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
static_assert(sizeof(CFUUID) == 16);

inline bool operator==(const CFUUID& a, const CFUUID& b) { return std::memcmp(&a, &b, sizeof(CFUUID)) == 0; }

// Framework string: points at zero-terminated wide characters. The framework keeps the
// length in front of the characters, so only framework functions create and free one.
using CFSTR = wchar_t*;

// REF: six 32-bit parts. The null REF has all six parts 0 ("0.0.0.0.0.0").
struct CFREFDATA {
  std::uint32_t part[6];
};
using CFREF = CFREFDATA*;

// SREF: names an object by its REF or, when it has no REF, by its name.
struct CFSREFDATA {
  CFREF ref;
  CFSTR name;
};
using SREF = CFSREFDATA*;

struct CFSAFEARRAY;  // opaque; used only through the framework's functions

// One per dimension: element count, then lower bound.
struct CFSAFEARRAYBOUND {
  std::uint32_t cElements;
  std::int32_t lLbound;
};

using CFVARTYPE = std::uint16_t;
inline constexpr CFVARTYPE CF_VT_EMPTY = 0;
inline constexpr CFVARTYPE CF_VT_INT32 = 4;     // 32-bit value in the first four bytes
inline constexpr CFVARTYPE CF_VT_UINT32 = 8;    // 32-bit unsigned integer
inline constexpr CFVARTYPE CF_VT_VARIANT = 48;  // element type of arrays of variants
inline constexpr CFVARTYPE CF_VT_STRING = 50;   // CFSTR
inline constexpr CFVARTYPE CF_VT_REF = 51;      // CFREF
inline constexpr CFVARTYPE CF_VT_SREF = 52;     // SREF
inline constexpr CFVARTYPE CF_VT_SAFEARRAY = 0x2000;  // flag: the value is a CFSAFEARRAY*
inline constexpr CFVARTYPE CF_VT_BYREF = 0x4000;      // flag: the value points at the value
inline constexpr CFVARTYPE CF_VT_TYPEMASK = 0x0FFF;

// 16 bytes: the type first, three reserved words, then the 8-byte value.
struct CFVARIANT {
  CFVARTYPE vt;
  std::uint16_t wReserved1;
  std::uint16_t wReserved2;
  std::uint16_t wReserved3;
  union {
    std::uint32_t ulVal;     // CF_VT_UINT32, CF_VT_INT32
    CFSTR bstrVal;           // CF_VT_STRING
    CFREF refVal;            // CF_VT_REF
    SREF srefVal;            // CF_VT_SREF
    CFSAFEARRAY* parray;     // CF_VT_SAFEARRAY | element type
    CFSAFEARRAY** pparray;   // CF_VT_SAFEARRAY | CF_VT_BYREF | element type
    std::uint32_t* pulVal;   // CF_VT_BYREF | CF_VT_UINT32
    CFSTR* pbstrVal;         // CF_VT_BYREF | CF_VT_STRING
    CFVARIANT* pvarVal;      // CF_VT_BYREF | CF_VT_VARIANT
    void* byref;             // any CF_VT_BYREF value
    std::uint64_t raw;
  };
};
static_assert(sizeof(CFVARIANT) == 16);

// 8-byte handle of a framework critical section.
using CFCRITICALSECTION = void*;
