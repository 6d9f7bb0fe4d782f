// The two number values: 32-bit unsigned and 16-bit signed.
#include "host/hmi_variables.h"
#include "platform/runtime/same_type.h"

UIntegerVar::UIntegerVar() = default;

UIntegerVar::UIntegerVar(std::uint32_t value) : value_(value) {}

// The type is compared before the number, so a UIntegerVar of 5 does not equal a ShortVar of 5.
bool UIntegerVar::operator==(const Variable& other) const {
  const UIntegerVar* same = hmi_standin::AsSameType(*this, other);
  return same != nullptr && same->value_ == value_;
}

// Returns a new object that the caller owns, typed as the class itself so that no cast is needed.
UIntegerVar* UIntegerVar::clone() const { return new UIntegerVar(*this); }

ShortVar::ShortVar() = default;

ShortVar::ShortVar(std::int16_t value) : value_(value) {}

// Only another ShortVar can be equal; no widening to a common number type takes place.
bool ShortVar::operator==(const Variable& other) const {
  const ShortVar* same = hmi_standin::AsSameType(*this, other);
  return same != nullptr && same->value_ == value_;
}

ShortVar* ShortVar::clone() const { return new ShortVar(*this); }
