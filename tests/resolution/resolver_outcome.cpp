/*
 * Builds client items for the name resolver and turns what it gives back into plain values. SREFs
 * holding a REF, a name or neither are wrapped in a variant, alone or as an array. Resolve passes
 * on to ResolveRaw; that and Take each hand one resolver call to OutcomeOf, which lends it fresh
 * containers and copies their contents out before they go.
 */
#include "tests/resolution/resolver_outcome.h"

#include "host/cf_core.h"
#include "values/cf_safe_array.h"
#include "values/cf_string.h"

namespace HmiGfx::Testing {

CCfSREF RefItem(const RefWords& parts) {
  CCfSREF item;
  item.SetParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  return item;
}

CCfSREF NameItem(const std::string& name) {
  SREF raw = nullptr;
  CfCreateSREF(&raw);
  const std::wstring wide(name.begin(), name.end());  // the names used here are ASCII
  CfCreateString(wide.c_str(), &raw->name);
  CCfSREF item(raw);
  // The raw SREF ends here while the item is returned, so the item must own a copy.
  CfDestroySREF(raw);
  return item;
}

CCfSREF EmptyItem() {
  SREF raw = nullptr;
  CfCreateSREF(&raw);
  CCfSREF item(raw);
  CfDestroySREF(raw);
  return item;
}

CCfVariant Single(const CCfSREF& item) { return CCfVariant(item); }

CCfVariant ArrayOf(const std::vector<CCfSREF>& items) {
  CCfSafeArray array(CF_VT_SREF, 1, static_cast<std::uint32_t>(items.size()), 0);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(items.size()); ++i) {
    const SREF element = items[static_cast<std::size_t>(i)].Get();
    if (element != nullptr) array.PutElement(&i, &element);
  }
  CCfVariant variant;
  variant.AttachArray(array);
  return variant;
}

RefWords PartsOf(const CCfREF& ref) {
  RefWords parts{};
  for (int i = 0; i < 6; ++i) parts[static_cast<std::size_t>(i)] = ref.Part(i);
  return parts;
}

Outcome Resolve(CVantHelper& helper, std::uint32_t kind, const CCfVariant& items, bool systemNames) {
  return ResolveRaw(helper, kind, &items.Get(), systemNames);
}

namespace {

template <class TResolve>
Outcome OutcomeOf(TResolve resolve) {
  RefList refs;
  UnresolvedNamesMap unresolved;
  NamesMap names;
  Outcome outcome;
  outcome.result = resolve(refs, unresolved, names);
  for (const CCfREF& ref : refs) outcome.refs.push_back(PartsOf(ref));
  // Turned round to be keyed by name, so REFs with equal names leave one entry, that of the last
  // one met.
  for (const auto& [ref, name] : names) outcome.names[name.ToUtf8()] = PartsOf(ref);
  for (const auto& [name, ref] : unresolved) {
    outcome.unresolved.push_back(name.ToUtf8());
    if (!ref.IsNull()) ++outcome.unresolvedWithReference;
  }
  return outcome;
}

}  // namespace

Outcome ResolveRaw(CVantHelper& helper, std::uint32_t kind, const CFVARIANT* items, bool systemNames) {
  return OutcomeOf([&](RefList& refs, UnresolvedNamesMap& unresolved, NamesMap& names) {
    return helper.GetRefsFromSRefArray(kind, items, refs, unresolved, names, systemNames);
  });
}

// The variant is const, but the SREFs it points to are changed: their REFs and names are moved
// out, so the same items cannot be resolved again.
Outcome Take(CVantHelper& helper, std::uint32_t kind, const CCfVariant& items, bool systemNames) {
  return OutcomeOf([&](RefList& refs, UnresolvedNamesMap& unresolved, NamesMap& names) {
    return helper.TakeRefsFromSRefArray(kind, items.Get(), refs, unresolved, names, systemNames);
  });
}

}  // namespace HmiGfx::Testing
