// The engine functions of the trace library. Every engine shares the one settings word and
// flag registry; writes are not filtered here: whatever the caller decided to write is
// written, so that tests see exactly what a caller sent.
#include "host/trace_library.h"
#include "platform/trace/engine_registry.h"
#include "platform/trace/flag_registry.h"
#include "platform/trace/param_format.h"
#include "platform/trace/settings_word.h"
#include "platform/trace/trace_sinks.h"

namespace {

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kFailed = -1;

using trace_standin::CapturedMessage;

CapturedMessage MakeMessage(std::uint32_t mask, const char* text, std::uint8_t count, const trace_param* params) {
  CapturedMessage message;
  message.mask = mask;
  message.format = text != nullptr ? text : "(null)";
  message.count = count;
  if (count == 0 || params == nullptr) {
    message.text = message.format;
    return message;
  }
  for (std::uint8_t i = 0; i < count; ++i) {
    message.params.push_back(trace_standin::RenderParam(params[i]));
    message.kinds.push_back(params[i].kind);
  }
  message.text = trace_standin::SubstituteParams(message.format.c_str(), count, params);
  return message;
}

}  // namespace

extern "C" {

std::int32_t trace_engine_create(const char* component, const char* module, std::uint32_t /*options*/,
                                 std::uint32_t /*reserved*/, std::uint8_t /*enable*/, trace_engine_handle* handle,
                                 std::uint32_t** settings) {
  if (handle == nullptr || settings == nullptr) return kFailed;
  *handle = trace_standin::EngineRegistry::Instance().Create(component, module);
  *settings = trace_standin::SettingsWord();
  return kOk;
}

std::uint8_t trace_engine_register_flag(trace_engine_handle handle, const char* name, std::uint8_t /*options*/) {
  if (name == nullptr || !trace_standin::EngineRegistry::Instance().IsLive(handle)) {
    return trace_standin::FlagRegistry::kNoIndex;
  }
  return trace_standin::FlagRegistry::Instance().IndexOf(name);
}

std::int32_t trace_engine_write(trace_engine_handle handle, std::uint64_t /*context*/, std::uint32_t /*line*/,
                                std::uint32_t mask, const char* text, std::uint64_t /*reserved*/, std::uint8_t count,
                                const trace_param* params) {
  if (!trace_standin::EngineRegistry::Instance().IsLive(handle)) return kFailed;
  trace_standin::TraceSinks::Instance().Deliver(MakeMessage(mask, text, count, params));
  return kOk;
}

std::int32_t trace_engine_destroy(trace_engine_handle handle) {
  return trace_standin::EngineRegistry::Instance().Destroy(handle) ? kOk : kFailed;
}

}  // extern "C"
