// Runtime values into framework values, as the replies carry them.
#pragma once

#include <cstdint>

#include "host/hmi_variables.h"
#include "values/cf_string.h"
#include "values/cf_variant.h"

namespace HmiGfx {

inline constexpr std::uint32_t kReplyLanguage = 1033;

// The toolkit's conversion (language 1033); an empty variant for a null value.
CCfVariant ToVariant(const Variable* value);
// The text as a type-50 variant: the runtime's wide text straight into one new framework
// string, no copy in between. A null text gives a new empty string.
CCfVariant ToStringVariant(const TextVar* text);
// The number; 0 for a null number.
std::uint32_t ToUInt32(const UIntegerVar* number);

}  // namespace HmiGfx
