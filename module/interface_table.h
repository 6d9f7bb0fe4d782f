// QueryInterface as a table: one line per interface id, checked in order.
#pragma once

#include <initializer_list>

#include "host/cf_types.h"

namespace HmiGfx {

// TId is CFUUID for framework interfaces and UuidVar for runtime interfaces; both compare
// with their own equality (bytes for CFUUID, the Variable equality for UuidVar).
template <class TId, class TUnknown>
struct InterfaceEntry {
  const TId& id;
  TUnknown* pointer;
};

// Null out: CF_R_INVALID_POINTER. A listed id: that pointer, AddRef'ed, 0. Otherwise null
// stored and CF_R_NO_INTERFACE.
template <class TId, class TUnknown>
CFRESULT QueryInterfaceFromTable(const TId& interfaceId, void** out,
                                 std::initializer_list<InterfaceEntry<TId, TUnknown>> table) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  for (const auto& entry : table) {
    if (entry.id == interfaceId) {
      entry.pointer->AddRef();
      *out = entry.pointer;
      return CF_S_OK;
    }
  }
  *out = nullptr;
  return CF_R_NO_INTERFACE;
}

}  // namespace HmiGfx
