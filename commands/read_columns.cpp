#include "commands/read_columns.h"

#include <algorithm>
#include <iterator>

#include "commands/variable_conversion.h"
#include "values/cf_safe_array_access.h"
#include "values/cf_variant.h"

namespace HmiGfx {
namespace {

// Where a property's value comes from: one of the entry's four fields or an element value.
enum class PropertySource { kNumberA, kTextB, kNumberC, kTextD, kElement };

struct Property {
  std::uint32_t key;
  PropertySource source;
};

// Index k of the key and value arrays. An element property reads element key + 0x100.
constexpr Property kProperties[] = {
    {0xE8004, PropertySource::kTextD},   {0xEC005, PropertySource::kElement},
    {0xDF8FD, PropertySource::kTextB},   {0x88007, PropertySource::kNumberC},
    {0x8800C, PropertySource::kElement}, {0x80015, PropertySource::kNumberA},
    {0x1800D, PropertySource::kElement}, {0x10017, PropertySource::kElement},
};
constexpr std::uint32_t kPropertyCount = std::size(kProperties);
constexpr std::uint32_t kElementOffset = 0x100;
// The element values are asked for in this order.
constexpr std::uint32_t kElementIds[] = {0x10117, 0x1810D, 0xEC105, 0x8810C};

// What one entry gives; the pointers are the entry's and are read during the walk only.
struct EntryValues {
  UIntegerVar* numberA = nullptr;
  TextVar* textB = nullptr;
  UIntegerVar* numberC = nullptr;
  TextVar* textD = nullptr;
  Variable* elements[std::size(kElementIds)] = {};

  explicit EntryValues(Hmi::IConnectionValue& entry) {
    entry.GetFields(&numberA, &textB, &numberC, &textD);
    for (std::size_t e = 0; e < std::size(kElementIds); ++e) entry.GetElementValue(kElementIds[e], &elements[e]);
  }

  const Variable* Element(std::uint32_t elementId) const {
    const auto* found = std::find(std::begin(kElementIds), std::end(kElementIds), elementId);
    return found == std::end(kElementIds) ? nullptr : elements[found - std::begin(kElementIds)];
  }

  CCfVariant ValueOf(const Property& property) const {
    switch (property.source) {
      case PropertySource::kNumberA: return CCfVariant(ToUInt32(numberA));
      case PropertySource::kNumberC: return CCfVariant(ToUInt32(numberC));
      case PropertySource::kTextB: return ToStringVariant(textB);
      case PropertySource::kTextD: return ToStringVariant(textD);
      case PropertySource::kElement: return ToVariant(Element(property.key + kElementOffset));
    }
    return CCfVariant();
  }
};

// The content of a variant holding the array (type 0x2030), for the caller to own.
CFVARIANT DetachAsVariant(CCfSafeArray& array) {
  CCfVariant holder;
  holder.AttachArray(array);
  return holder.Detach();
}

}  // namespace

// The key and value arrays are written in place: each element takes over its variant, so
// no value is copied on its way into the arrays.
void ReadColumns::WriteDetails(Hmi::IConnectionValue& entry, const ColumnData<kCount>& data,
                               std::uint32_t row) const {
  CCfSafeArray keys(CF_VT_VARIANT, 1, kPropertyCount, 0);
  CCfSafeArray values(CF_VT_VARIANT, 1, kPropertyCount, 0);
  const EntryValues entryValues(entry);
  {
    const CCfSafeArrayAccess<CFVARIANT> keyCells(keys);
    const CCfSafeArrayAccess<CFVARIANT> valueCells(values);
    if (keyCells.Data() != nullptr && valueCells.Data() != nullptr) {
      for (std::uint32_t k = 0; k < kPropertyCount; ++k) {
        keyCells.Data()[k] = CCfVariant::Int32(kProperties[k].key).Detach();
        valueCells.Data()[k] = entryValues.ValueOf(kProperties[k]).Detach();
      }
    }
  }
  Cell<CFVARIANT>(data[kKeyColumn], row) = DetachAsVariant(keys);
  Cell<CFVARIANT>(data[kValueColumn], row) = DetachAsVariant(values);
}

}  // namespace HmiGfx
