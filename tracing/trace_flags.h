// The module's flag registrations with the trace engine, process-wide objects built right
// after the engine (module/process_objects.h). Indices are written once at load and only read
// afterwards, so any thread may read them without a lock.
#pragma once

#include <array>
#include <cstdint>

#include "tracing/message_mask.h"
#include "tracing/trace_engine.h"
#include "tracing/trace_unit.h"

namespace HmiGfx {

// One registration of a flag by name; the index the engine returned for it.
class CTraceFlag {
 public:
  CTraceFlag(const CTraceEngine& engine, const char* name) : index_(engine.RegisterFlag(name)) {}
  std::uint8_t Index() const { return index_; }

 private:
  std::uint8_t index_;
};

// CALLCHECKS, registered once for each source unit that reports preconditions.
class CCallChecksFlags {
 public:
  explicit CCallChecksFlags(const CTraceEngine& engine);
  std::uint8_t Index(TraceUnit unit) const { return indices_[static_cast<std::size_t>(unit)]; }
  // The bit the unit's flag has in the settings word, worked out once at registration so
  // that the enabled test is a plain mask test.
  std::uint32_t Bit(TraceUnit unit) const { return bits_[static_cast<std::size_t>(unit)]; }

 private:
  std::array<std::uint8_t, kTraceUnitCount> indices_{};
  std::array<std::uint32_t, kTraceUnitCount> bits_{};
};

// The registration that makes the engine offer all of the module's flags. No message of
// the module is tied to NFR, PERFORMANCE or PROFILING.
struct CModuleTraceFlags {
  explicit CModuleTraceFlags(const CTraceEngine& engine)
      : callChecks(engine, "CALLCHECKS"),
        nfr(engine, "NFR"),
        performance(engine, "PERFORMANCE"),
        profiling(engine, "PROFILING") {}

  CTraceFlag callChecks;
  CTraceFlag nfr;
  CTraceFlag performance;
  CTraceFlag profiling;
};

}  // namespace HmiGfx
