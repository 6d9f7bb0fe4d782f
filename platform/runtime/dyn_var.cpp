// The list value: owns its items; copies are deep.
#include <algorithm>

#include "host/hmi_variables.h"
#include "platform/runtime/same_type.h"

DynVar::DynVar() = default;

DynVar::DynVar(const DynVar& other) : Variable(other) {
  items_.reserve(other.items_.size());
  // Items are dereferenced without a check here and in operator==, which relies on append never
  // storing null.
  for (const auto& item : other.items_) items_.emplace_back(item->clone());
}

DynVar& DynVar::operator=(const DynVar& other) {
  if (this != &other) {
    // The copy is completed before items_ is touched, so a clone that throws leaves the old list
    // intact.
    DynVar copy(other);
    items_ = std::move(copy.items_);
  }
  return *this;
}

DynVar::DynVar(DynVar&& other) noexcept = default;
DynVar& DynVar::operator=(DynVar&& other) noexcept = default;
DynVar::~DynVar() = default;

bool DynVar::operator==(const Variable& other) const {
  const DynVar* same = hmi_standin::AsSameType(*this, other);
  // The four-iterator form also compares lengths: a list of 1, 2 does not equal a list of 1, 2, 3.
  return same != nullptr &&
         std::equal(items_.begin(), items_.end(), same->items_.begin(), same->items_.end(),
                    [](const auto& a, const auto& b) { return *a == *b; });
}

DynVar* DynVar::clone() const { return new DynVar(*this); }

// Stores a clone, so the caller keeps its own item; the pointer overload below takes the item over
// instead.
void DynVar::append(const Variable& item) { items_.emplace_back(item.clone()); }

void DynVar::append(Variable* item) {
  if (item != nullptr) items_.emplace_back(item);
}

std::uint32_t DynVar::size() const { return static_cast<std::uint32_t>(items_.size()); }

// The list still owns the result. Appending does not move the item itself, but clearing, assigning
// to or destroying the list ends it.
const Variable* DynVar::getAt(std::uint32_t index) const {
  return index < items_.size() ? items_[index].get() : nullptr;
}

Variable* DynVar::getAt(std::uint32_t index) { return index < items_.size() ? items_[index].get() : nullptr; }

void DynVar::clear() { items_.clear(); }

DynVar::const_iterator DynVar::cbegin() const { return items_.cbegin(); }

DynVar::const_iterator DynVar::cend() const { return items_.cend(); }
