/*
 * Registers CALLCHECKS separately for each unit; index 0, returned without a live engine, yields a
 * zero bit and keeps that unit's reports off.
 */
#include "tracing/trace_flags.h"

namespace HmiGfx {

CCallChecksFlags::CCallChecksFlags(const CTraceEngine& engine) {
  for (std::size_t unit = 0; unit < kTraceUnitCount; ++unit) {
    indices_[unit] = CTraceFlag(engine, "CALLCHECKS").Index();
    bits_[unit] = Tracing::FlagBit(indices_[unit]);
  }
}

}  // namespace HmiGfx
