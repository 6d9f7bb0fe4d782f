// The framework core's C functions. Every function that creates or copies a value stores
// it through its last pointer argument; the caller owns what it receives.
#pragma once

#include "host/cf_types.h"
#include "host/host_api.h"

struct ICfUnknown;

extern "C" {

// Strings. Lengths count wide characters without the terminator.
HOST_API CFRESULT CfCreateString(const wchar_t* text, CFSTR* out);  // null text: empty string
HOST_API CFRESULT CfCreateStringLen(const wchar_t* text, std::uint32_t length, CFSTR* out);  // null text: zero-filled
HOST_API CFRESULT CfCopyString(CFSTR source, CFSTR* out);  // null source: *out = null, success
HOST_API CFRESULT CfDestroyString(CFSTR text);             // null: nothing
HOST_API std::uint32_t CfStringLen(CFSTR text);            // null: 0
// Three-way comparison into *result (<0, 0, >0); a null string sorts before every other.
HOST_API CFRESULT CfCompareString(CFSTR a, CFSTR b, std::int32_t* result);
HOST_API CFRESULT CfCompareStringW(CFSTR a, const wchar_t* b, std::int32_t* result);
// length 0xFFFFFFFF: up to the terminator.
HOST_API CFRESULT CfCreateCFSTRfromWCHAR(const wchar_t* text, std::uint32_t length, CFSTR* out);
// UTF-8 export: with a null buffer *size receives the bytes needed (terminator included);
// with a buffer of *size bytes the text is written, zero-terminated.
HOST_API CFRESULT CfCreateUTF8fromCFSTR(CFSTR text, std::uint32_t length, char* buffer, std::int32_t* size);

// References.
HOST_API CFRESULT CfCreateREF(CFREF* out);  // a null REF (six parts 0)
HOST_API CFRESULT CfCopyREF(CFREF source, CFREF* out);
HOST_API CFRESULT CfDestroyREF(CFREF ref);
HOST_API int CFREFLess(CFREF a, CFREF b);  // 1 when a sorts before b; a null handle sorts first
HOST_API CFRESULT CfCreateSREF(SREF* out);  // no REF, no name
HOST_API CFRESULT CfCopySREF(SREF source, SREF* out);  // deep copy of REF and name
HOST_API CFRESULT CfDestroySREF(SREF sref);

// Variants.
HOST_API void CfVariantInit(CFVARIANT* variant);
HOST_API CFRESULT CfVariantClear(CFVARIANT* variant);
HOST_API CFRESULT CfVariantCopy(CFVARIANT* destination, const CFVARIANT* source);  // deep; clears destination first
HOST_API CFRESULT CfVariantCopyInd(CFVARIANT* destination, const CFVARIANT* source);  // follows CF_VT_BYREF
// Converts source (which may be destination) to type; targets 8, 50 and 51 and their
// sources that make sense. CF_R_TYPE_MISMATCH otherwise, destination then unchanged.
HOST_API CFRESULT CfVariantChangeType(CFVARIANT* destination, const CFVARIANT* source, std::uint16_t flags,
                                      CFVARTYPE type);

// Safe arrays of element types 8, 48, 50, 51 and 52. Elements are stored contiguously:
// 4 bytes for type 8, a CFVARIANT for 48, one handle for 50, 51 and 52. Destroy and copy
// free and deep-copy the elements. Put and Get take a pointer to a value of the element's
// storage type (std::uint32_t, CFVARIANT, CFSTR, CFREF, SREF): Put stores a deep copy,
// Get writes a deep copy that the caller owns. Indices are absolute (lower bound applies).
HOST_API CFSAFEARRAY* CfSafeArrayCreate(CFVARTYPE elementType, std::uint32_t dimensions,
                                        const CFSAFEARRAYBOUND* bounds);
HOST_API CFRESULT CfSafeArrayDestroy(CFSAFEARRAY* array);  // null: CF_R_INVALID_POINTER
HOST_API CFRESULT CfSafeArrayCopy(const CFSAFEARRAY* source, CFSAFEARRAY** out);
HOST_API CFRESULT CfSafeArrayGetVartype(const CFSAFEARRAY* array, CFVARTYPE* elementType);
HOST_API std::uint32_t CfSafeArrayGetDim(const CFSAFEARRAY* array);  // dimension count; null: 0
HOST_API CFRESULT CfSafeArrayPutElement(CFSAFEARRAY* array, const std::int32_t* indices, const void* value);
HOST_API CFRESULT CfSafeArrayGetElement(const CFSAFEARRAY* array, const std::int32_t* indices, void* out);
HOST_API CFRESULT CfSafeArrayGetBounds(const CFSAFEARRAY* array, std::uint32_t* dimensions,
                                       const CFSAFEARRAYBOUND** bounds);
HOST_API CFRESULT CfSafeArrayGetElementCount(const CFSAFEARRAY* array, std::uint32_t* count);  // all dimensions
HOST_API CFRESULT CfSafeArrayAccessData(CFSAFEARRAY* array, void** data);
HOST_API CFRESULT CfSafeArrayUnaccessData(CFSAFEARRAY* array);

// Critical sections (recursive).
HOST_API CFRESULT CfInitializeCriticalSection(CFCRITICALSECTION* section);
HOST_API CFRESULT CfEnterCriticalSection(CFCRITICALSECTION* section);
HOST_API CFRESULT CfLeaveCriticalSection(CFCRITICALSECTION* section);
HOST_API CFRESULT CfDeleteCriticalSection(CFCRITICALSECTION* section);

// Instances: the object holds one reference for the caller.
HOST_API CFRESULT CfCreateInstance(const CFUUID& classId, ICfUnknown* outer, const CFUUID& interfaceId,
                                   void* context, void** out);

}  // extern "C"
