// A holder of one owned value or none; copies clone the value.
#include "host/hmi_variables.h"
#include "platform/runtime/same_type.h"

namespace {

Variable* CloneOrNull(const Variable* value) { return value == nullptr ? nullptr : value->clone(); }

}  // namespace

AnyTypeVar::AnyTypeVar() = default;

// Takes ownership of value; null makes an empty holder.
AnyTypeVar::AnyTypeVar(Variable* value) : value_(value) {}

AnyTypeVar::AnyTypeVar(const AnyTypeVar& other) : Variable(other), value_(CloneOrNull(other.value_.get())) {}

AnyTypeVar& AnyTypeVar::operator=(const AnyTypeVar& other) {
  // The clone is made before reset destroys the old value, so a clone that throws leaves this
  // holder as it was.
  if (this != &other) value_.reset(CloneOrNull(other.value_.get()));
  return *this;
}

AnyTypeVar::~AnyTypeVar() = default;

bool AnyTypeVar::operator==(const Variable& other) const {
  const AnyTypeVar* same = hmi_standin::AsSameType(*this, other);
  // Compares the held values, and two empty holders are equal. A holder of a number does not equal
  // the bare number, since the types differ.
  return same != nullptr && hmi_standin::EqualValues(value_, same->value_);
}

AnyTypeVar* AnyTypeVar::clone() const { return new AnyTypeVar(*this); }
