/*
 * Ties the trace library's engine handle to the settings word that the enabled tests read. The
 * lifetime object runs Create and Destroy; in between, RegisterFlag and Write pass the handle on.
 */
#include "tracing/trace_engine.h"

namespace HmiGfx {

namespace {

constexpr const char* kComponentName = "VCS";
constexpr const char* kModuleName = "VantGfxConnectionSource";

}  // namespace

void CTraceEngine::Create(const char* component, const char* module) {
  if (IsLive()) return;
  trace_engine_create(component, module, 0, 0, 1, &handle_, &settings_);
  // Settings() dereferences this pointer without a test, so it must not stay null when the library
  // supplies no word.
  if (settings_ == nullptr) settings_ = &zeroWord_;
}

void CTraceEngine::Destroy() {
  if (!IsLive()) return;
  trace_engine_destroy(handle_);
  settings_ = &zeroWord_;
  handle_ = 0;
}

std::uint8_t CTraceEngine::RegisterFlag(const char* name) const {
  return IsLive() ? trace_engine_register_flag(handle_, name, 0) : 0;
}

void CTraceEngine::Write(std::uint32_t mask, const char* text, std::uint8_t count, const trace_param* params) const {
  trace_engine_write(handle_, 0, 0, mask, text, 0, count, count != 0 ? params : nullptr);
}

CTraceEngineLifetime::CTraceEngineLifetime(CTraceEngine& engine) : engine_(engine) {
  engine_.Create(kComponentName, kModuleName);
}

CTraceEngineLifetime::~CTraceEngineLifetime() { engine_.Destroy(); }

}  // namespace HmiGfx
