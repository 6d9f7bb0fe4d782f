// The six-part identifier of a runtime object.
#include <algorithm>

#include "host/hmi_variables.h"
#include "platform/runtime/same_type.h"

PerixIdentifierVar::PerixIdentifierVar() = default;

PerixIdentifierVar::PerixIdentifierVar(const std::array<std::uint32_t, kParts>& parts) : parts_(parts) {}

// Equal only when the other value is also a PerixIdentifierVar and all parts match in order.
bool PerixIdentifierVar::operator==(const Variable& other) const {
  const PerixIdentifierVar* same = hmi_standin::AsSameType(*this, other);
  return same != nullptr && same->parts_ == parts_;
}

PerixIdentifierVar* PerixIdentifierVar::clone() const { return new PerixIdentifierVar(*this); }

// Replaces this one part and leaves the others as they were.
void PerixIdentifierVar::setElementID(std::uint32_t elementId) { parts_[kElementPart] = elementId; }

// One part other than zero is enough: 0, 0, 0, 0, 0, 7 is true, and only all zeros is false.
bool PerixIdentifierVar::isTrue() const {
  return std::any_of(parts_.begin(), parts_.end(), [](std::uint32_t part) { return part != 0; });
}
