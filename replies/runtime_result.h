// What a result code of the runtime means to the module: bit 31 marks a failure, and so
// does the runtime's code 9, which lacks it. Every result of a runtime call and every result
// that the runtime passes into a reply is tested with RuntimeFailed, never with CF_FAILED
// alone, so that a 9 is never taken for acceptance (and no answer waited for in vain).
#pragma once

#include <cstdint>

#include "host/cf_types.h"

namespace HmiGfx {

inline constexpr std::uint32_t kRuntimeCodeGeneral = 9;

inline constexpr bool RuntimeFailed(std::uint32_t runtimeCode) {
  return CF_FAILED(runtimeCode) || runtimeCode == kRuntimeCodeGeneral;
}

}  // namespace HmiGfx
