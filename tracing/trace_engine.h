// CTraceEngine: the module's one trace engine, a process-wide object (module/process_objects.h).
// Until Create and after Destroy the settings pointer points at a module-static word holding 0,
// so every message fails the enabled test. The object is constant-initialised: it is safe to
// ask before any dynamic initialisation has run. Create and Destroy run only at load and
// unload; the trace library updates the live word at any time, so it is read afresh each time.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/trace_library.h"

namespace HmiGfx {

class CTraceEngine {
 public:
  constexpr CTraceEngine() = default;
  CTraceEngine(const CTraceEngine&) = delete;
  CTraceEngine& operator=(const CTraceEngine&) = delete;

  void Create(const char* component, const char* module);
  void Destroy();
  bool IsLive() const { return handle_ != 0; }

  // Bits 0-2 the current level, bit n the flag with index n.
  std::uint32_t Settings() const { return std::atomic_ref<std::uint32_t>(*settings_).load(std::memory_order_relaxed); }

  // The flag's index; 0 (no bit) while the engine does not exist.
  std::uint8_t RegisterFlag(const char* name) const;
  void Write(std::uint32_t mask, const char* text, std::uint8_t count, const trace_param* params) const;

 private:
  alignas(std::atomic_ref<std::uint32_t>::required_alignment) static inline std::uint32_t zeroWord_ = 0;

  std::uint32_t* settings_ = &zeroWord_;
  trace_engine_handle handle_ = 0;
};

// Creates the engine for the module's component and module names when built and destroys it
// when destroyed: its place among the static objects decides the engine's lifetime.
class CTraceEngineLifetime {
 public:
  explicit CTraceEngineLifetime(CTraceEngine& engine);
  ~CTraceEngineLifetime();
  CTraceEngineLifetime(const CTraceEngineLifetime&) = delete;
  CTraceEngineLifetime& operator=(const CTraceEngineLifetime&) = delete;

 private:
  CTraceEngine& engine_;
};

}  // namespace HmiGfx
