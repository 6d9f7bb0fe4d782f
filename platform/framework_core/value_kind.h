// How the framework stores one value of a base type, both as a variant's value and as a
// safe-array element: its storage size, its deep copy and how it is freed. Shared by the
// variant and safe-array functions so that both own their values the same way.
#pragma once

#include <cstddef>

#include "host/cf_types.h"

namespace cf_core_standin {

struct ValueKind {
  CFVARTYPE type;
  std::size_t size;  // bytes of storage: 4 for 4 and 8, a handle for 50-52, a CFVARIANT for 48
  // Deep copy of the value at source into destination, which holds nothing owned (it is
  // overwritten). On failure destination holds nothing owned.
  CFRESULT (*copy)(const void* source, void* destination);
  // Frees what the value owns and leaves it holding nothing (all bytes 0).
  CFRESULT (*destroy)(void* value);
};

// Types 4, 8, 48, 50, 51 and 52; null for any other.
const ValueKind* FindValueKind(CFVARTYPE type);

}  // namespace cf_core_standin
