// How the module makes its objects: NewObject, a non-throwing allocation behind a replaceable
// gate. The gate lets tests make any allocation of the module fail, so that every path that
// answers CF_R_OUT_OF_MEMORY runs; the plug-in exports nothing of it. Any thread.
#pragma once

#include <new>
#include <typeinfo>
#include <utility>

namespace HmiGfx {

// Asked before every allocation with the type to be made; false makes the allocation fail.
using AllocationGate = bool (*)(const std::type_info& type);

// Null (the default) lets every allocation be attempted.
void SetAllocationGate(AllocationGate gate);
bool AllocationAllowed(const std::type_info& type);

// A new T, or null when the gate refuses it or the memory is not there.
template <class T, class... TArgs>
T* NewObject(TArgs&&... args) {
  if (!AllocationAllowed(typeid(T))) return nullptr;
  return new (std::nothrow) T(std::forward<TArgs>(args)...);
}

}  // namespace HmiGfx
