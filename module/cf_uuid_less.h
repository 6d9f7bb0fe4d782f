// A strict order of identifiers by their bytes, for maps keyed by class or interface id.
#pragma once

#include <cstring>

#include "host/cf_types.h"

namespace HmiGfx {

struct CfUuidLess {
  bool operator()(const CFUUID& a, const CFUUID& b) const { return std::memcmp(&a, &b, sizeof(CFUUID)) < 0; }
};

}  // namespace HmiGfx
