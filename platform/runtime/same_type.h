// Equality of runtime values holds only between values of the same dynamic type: this
// helper gives the other value as the caller's own type, or null when the types differ.
#pragma once

#include <typeinfo>

#include "host/hmi_variables.h"

namespace hmi_standin {

template <class T>
const T* AsSameType(const T& self, const Variable& other) {
  return typeid(self) == typeid(other) ? static_cast<const T*>(&other) : nullptr;
}

// Two owned values are equal when both are absent or both are present and equal.
template <class Pointer>
bool EqualValues(const Pointer& a, const Pointer& b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

}  // namespace hmi_standin
