/*
 * Translates between names and references held in CFVARIANT values, using the systems and objects
 * the simulated runtime knows. Incoming values are unpacked by TextOf and PartsOf, looked up in
 * the runtime, and packed again by RefVariant or StringVariant. A wrong type or an unknown name
 * gives an empty variant or no value instead of an error.
 */
#include "platform/system_source/plant_lookup.h"

#include <array>

#include "host/cf_core.h"
#include "host/vant_toolkit.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace system_source_standin::detail {
namespace {

std::optional<std::string> TextOf(const CFVARIANT& value) {
  if (value.vt != CF_VT_STRING) return std::nullopt;
  TextVar text;
  CVantToolkit::CfString2HmiString(value.bstrVal, text);
  return text.utf8();
}

CFVARIANT Empty() {
  CFVARIANT value;
  CfVariantInit(&value);
  return value;
}

CFVARIANT RefVariant(const PerixIdentifierVar& identifier) {
  CFVARIANT value = Empty();
  // Cleared first so that the test after the conversion can tell whether a reference came out; the
  // type is set only then, and otherwise the variant stays empty.
  value.refVal = nullptr;
  CVantToolkit::HmiRef2CfRef(identifier, value.refVal);
  if (value.refVal != nullptr) value.vt = CF_VT_REF;
  return value;
}

CFVARIANT StringVariant(const std::string& utf8) {
  CFVARIANT value = Empty();
  const std::wstring text = TextVar(utf8).toStdWString();
  if (CF_SUCCEEDED(CfCreateString(text.c_str(), &value.bstrVal))) value.vt = CF_VT_STRING;
  return value;
}

std::optional<std::array<std::uint32_t, 6>> PartsOf(const CFVARIANT& value) {
  if (value.vt != CF_VT_REF || value.refVal == nullptr) return std::nullopt;
  std::array<std::uint32_t, 6> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = value.refVal->part[i];
  return parts;
}

// The last part is not tested, so {3, 0, 0, 0, 0, 9} names system 3 as well.
bool NamesSystem(const std::array<std::uint32_t, 6>& parts) {
  return parts[1] == 0 && parts[2] == 0 && parts[3] == 0 && parts[4] == 0;
}

std::optional<std::uint32_t> KnownSystem(std::uint32_t id) {
  for (const sim::SystemModel& system : sim::SimRuntime::Instance().Systems()) {
    if (system.id == id) return id;
  }
  return std::nullopt;
}

}  // namespace

// Builds the reference without checking that the system exists; RefForName passes an id the
// runtime has just returned.
CFVARIANT SystemRef(std::uint32_t systemId) { return RefVariant(PerixIdentifierVar({systemId, 0, 0, 0, 0, 0})); }

std::string SystemName(std::uint32_t systemId) {
  for (const sim::SystemModel& system : sim::SimRuntime::Instance().Systems()) {
    if (system.id == systemId) return system.name;
  }
  return std::string();
}

CFVARIANT RefForName(std::uint32_t kind, const CFVARIANT& name) {
  const std::optional<std::string> text = TextOf(name);
  if (!text) return Empty();
  const sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  if (kind == kKindSystem) {
    // A system name must end in "::", which is cut off for the lookup: "Plant::" is looked up as
    // "Plant", while "Plant" alone gives an empty variant.
    if (text->size() < 2 || text->compare(text->size() - 2, 2, "::") != 0) return Empty();
    const std::optional<std::uint32_t> id = runtime.SystemIdOf(text->substr(0, text->size() - 2));
    return id ? SystemRef(*id) : Empty();
  }
  const std::optional<PerixIdentifierVar> identifier = runtime.IdentifierOf(*text);
  return identifier ? RefVariant(*identifier) : Empty();
}

CFVARIANT NameForRef(const CFVARIANT& ref) {
  const std::optional<std::array<std::uint32_t, 6>> parts = PartsOf(ref);
  if (!parts) return Empty();
  // KnownSystem is asked first because SystemName returns an empty string for an unknown id, which
  // would otherwise come out as a bare "::".
  if (NamesSystem(*parts)) return KnownSystem((*parts)[0]) ? StringVariant(SystemName((*parts)[0]) + "::") : Empty();
  const std::optional<std::string> name = sim::SimRuntime::Instance().FullNameOf(PerixIdentifierVar(*parts));
  return name ? StringVariant(*name) : Empty();
}

// Yields an id only for a reference to a whole system that the runtime lists; a null pointer,
// another type or a reference to an object inside a system gives none.
std::optional<std::uint32_t> SystemOf(const CFVARIANT* system) {
  if (system == nullptr) return std::nullopt;
  const std::optional<std::array<std::uint32_t, 6>> parts = PartsOf(*system);
  if (!parts || !NamesSystem(*parts)) return std::nullopt;
  return KnownSystem((*parts)[0]);
}

}  // namespace system_source_standin::detail
