// Client items for the name resolver, and its outcome in plain values that compare well.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "resolution/name_maps.h"
#include "resolution/vant_helper.h"
#include "values/cf_sref.h"
#include "values/cf_variant.h"

namespace HmiGfx::Testing {

using RefWords = std::array<std::uint32_t, 6>;
inline constexpr RefWords kNullWords{};

// An SREF that names its object by REF, by name, or (neither) by nothing at all.
CCfSREF RefItem(const RefWords& parts);
CCfSREF NameItem(const std::string& name);
CCfSREF EmptyItem();

// A variant of type 52 holding a copy of the item, or of type 0x2034 holding an array of
// copies of the items; a null SREF leaves its element empty.
CCfVariant Single(const CCfSREF& item);
CCfVariant ArrayOf(const std::vector<CCfSREF>& items);

RefWords PartsOf(const CCfREF& ref);

// What one GetRefsFromSRefArray call produced.
struct Outcome {
  CFRESULT result = 0;
  std::vector<RefWords> refs;
  std::map<std::string, RefWords> names;       // the names map, by name
  std::vector<std::string> unresolved;      // the unresolved-names map's keys, in map order
  std::size_t unresolvedWithReference = 0;  // entries of the unresolved map whose REF is not null
};

Outcome Resolve(CVantHelper& helper, std::uint32_t kind, const CCfVariant& items, bool systemNames);
Outcome ResolveRaw(CVantHelper& helper, std::uint32_t kind, const CFVARIANT* items, bool systemNames);
// The same through TakeRefsFromSRefArray, which moves the references out of items.
Outcome Take(CVantHelper& helper, std::uint32_t kind, const CCfVariant& items, bool systemNames);

}  // namespace HmiGfx::Testing
