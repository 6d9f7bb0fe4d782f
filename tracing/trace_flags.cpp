#include "tracing/trace_flags.h"

namespace HmiGfx {

CCallChecksFlags::CCallChecksFlags(const CTraceEngine& engine) {
  for (auto& index : indices_) index = CTraceFlag(engine, "CALLCHECKS").Index();
}

}  // namespace HmiGfx
