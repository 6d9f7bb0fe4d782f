/*
 * Answers system-source calls from the simulated runtime's plant. The two batch lookups share one
 * loop, which turns each input variant into a new result at the same position and hands back a
 * fresh array. Name and type queries first resolve the given variant to a system id and fail when
 * it names no known system. Output pointers are checked before anything is written through them.
 */
#include "platform/system_source/system_source_plugin.h"

#include <string>
#include <vector>

#include "host/cf_core.h"
#include "host/hmi_variables.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "platform/system_source/plant_lookup.h"
#include "platform/system_source/variant_array.h"

namespace system_source_standin::detail {
namespace {

constexpr std::uint32_t kSystemTypeLocal = 1;
constexpr std::uint32_t kStateRunning = 1;

// One result variant per input variant, made by convert; the result array goes to *out.
template <class TConvert>
CFRESULT MapArray(ICfArrayVariant* in, ICfArrayVariant** out, TConvert convert) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  *out = nullptr;
  // *out is already null here, so each failure from this point on leaves the caller with a null
  // array.
  if (in == nullptr) return CF_R_INVALID_POINTER;
  std::uint32_t count = 0;
  const CFRESULT result = in->GetCount(&count);
  if (CF_FAILED(result)) return result;
  std::vector<CFVARIANT> results;
  for (std::uint32_t i = 0; i < count; ++i) {
    CFVARIANT item;
    CfVariantInit(&item);
    in->GetAt(i, &item);  // an item that cannot be read stays empty and gives an empty result
    // The result owns its own contents, so the input copy can be cleared right after.
    results.push_back(convert(item));
    CfVariantClear(&item);
  }
  // The array takes over the results' contents, so they must not be cleared here. Its count starts
  // at 0; AddRef makes the caller's one reference.
  auto* array = new VariantArray(std::move(results));
  array->AddRef();
  *out = array;
  return CF_S_OK;
}

}  // namespace

CFRESULT SystemSourcePlugin::ResolveNames(std::uint32_t kind, ICfArrayVariant* names, ICfArrayVariant** ids) {
  return MapArray(names, ids, [kind](const CFVARIANT& name) { return RefForName(kind, name); });
}

// The kind is ignored, since the lookup takes only the REF.
CFRESULT SystemSourcePlugin::ResolveIds(std::uint32_t /*kind*/, ICfArrayVariant* ids, ICfArrayVariant** names) {
  return MapArray(ids, names, [](const CFVARIANT& id) { return NameForRef(id); });
}

CFRESULT SystemSourcePlugin::GetSystemCount(std::uint32_t* count) {
  if (count == nullptr) return CF_R_INVALID_POINTER;
  *count = static_cast<std::uint32_t>(sim::SimRuntime::Instance().Systems().size());
  return CF_S_OK;
}

CFRESULT SystemSourcePlugin::GetSystemAt(std::uint32_t index, CFVARIANT* system) {
  if (system == nullptr) return CF_R_INVALID_POINTER;
  // One local list serves both the bounds check and the access.
  const std::vector<sim::SystemModel> systems = sim::SimRuntime::Instance().Systems();
  if (index >= systems.size()) return CF_R_OUT_OF_BOUNDS;
  // Releases what the variant held, so the caller must pass an initialised one. A bad index leaves
  // it untouched.
  CfVariantClear(system);
  *system = SystemRef(systems[index].id);
  return CF_S_OK;
}

// The first system counts as the local one; an empty plant gives CF_R_OUT_OF_BOUNDS.
CFRESULT SystemSourcePlugin::GetLocalSystem(CFVARIANT* system) { return GetSystemAt(0, system); }

// An unknown system is an answer here, 0 with CF_S_OK, not a failure.
CFRESULT SystemSourcePlugin::IsSystemAvailable(const CFVARIANT* system, std::uint32_t* available) {
  if (available == nullptr) return CF_R_INVALID_POINTER;
  *available = SystemOf(system) ? 1 : 0;
  return CF_S_OK;
}

CFRESULT SystemSourcePlugin::GetSystemName(const CFVARIANT* system, CFSTR* name) {
  if (name == nullptr) return CF_R_INVALID_POINTER;
  const std::optional<std::uint32_t> id = SystemOf(system);
  if (!id) return CF_R_INVALID_ARGUMENTS;
  const std::wstring text = TextVar(SystemName(*id)).toStdWString();
  return CfCreateString(text.c_str(), name);
}

CFRESULT SystemSourcePlugin::GetSystemType(const CFVARIANT* system, std::uint32_t* type) {
  if (type == nullptr) return CF_R_INVALID_POINTER;
  if (!SystemOf(system)) return CF_R_INVALID_ARGUMENTS;
  *type = kSystemTypeLocal;
  return CF_S_OK;
}

// The plant never announces changes, so a sink is only given a cookie, not kept.
CFRESULT SystemSourcePlugin::Advise(ICfUnknown* sink, std::uint32_t* cookie) {
  if (sink == nullptr || cookie == nullptr) return CF_R_INVALID_POINTER;
  *cookie = nextCookie_.fetch_add(1, std::memory_order_relaxed);
  return CF_S_OK;
}

// No sink is kept, so any cookie succeeds.
CFRESULT SystemSourcePlugin::Unadvise(std::uint32_t /*cookie*/) { return CF_S_OK; }

CFRESULT SystemSourcePlugin::Refresh() { return CF_S_OK; }

CFRESULT SystemSourcePlugin::GetState(std::uint32_t* state) {
  if (state == nullptr) return CF_R_INVALID_POINTER;
  *state = kStateRunning;
  return CF_S_OK;
}

}  // namespace system_source_standin::detail
