// Conversions between runtime values and framework values.
#pragma once

#include <cstdint>

#include "host/cf_types.h"
#include "host/hmi_variables.h"
#include "host/host_api.h"

class HOST_API CVantToolkit {
 public:
  // All six parts are copied; *ref is created when null, otherwise overwritten in place.
  static std::uint32_t HmiRef2CfRef(const PerixIdentifierVar& identifier, CFREF& ref);
  // A null ref gives the invalid identifier (all parts 0).
  static std::uint32_t CfRef2HmiRef(CFREF ref, PerixIdentifierVar& identifier);
  static std::uint32_t CfString2HmiString(CFSTR text, TextVar& out);
  // *out must be empty. UIntegerVar and ShortVar give type 8, TextVar 50, PerixIdentifierVar
  // 51, AnyTypeVar its content (type 0 when empty), DynVar an array as below.
  static std::uint32_t HmiVariant2CfVariant(const Variable& value, CFVARIANT* out, std::uint32_t languageId);
  // A one-dimensional array, lower bound 0: element type 8 when every item is a
  // UIntegerVar, 50 when every item is a TextVar, otherwise 48 (variants). Empty list: 48.
  static std::uint32_t HmiDynArray2CfSafeArray(const DynVar& list, CFVARIANT* out, std::uint32_t languageId);
};
