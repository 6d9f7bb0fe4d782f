// A 16-byte identifier; equal when all 16 bytes are.
#include "host/hmi_variables.h"
#include "platform/runtime/same_type.h"

UuidVar::UuidVar() = default;

UuidVar::UuidVar(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

// The type check comes first, so a value of another class is unequal before any bytes are
// compared.
bool UuidVar::operator==(const Variable& other) const {
  const UuidVar* same = hmi_standin::AsSameType(*this, other);
  return same != nullptr && same->bytes_ == bytes_;
}

// The caller owns the copy.
UuidVar* UuidVar::clone() const { return new UuidVar(*this); }
