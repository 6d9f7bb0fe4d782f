// Parameter records and the library's own allocations. Texts are kept by pointer and
// numbers copied, so a record owns nothing; what the library returns comes from malloc
// and goes back through trace_free.
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/trace_library.h"
#include "platform/trace/param_format.h"
#include "platform/trace/wide_to_utf8.h"

namespace {

char* CopyOut(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" {

void trace_param_init(trace_param* param, std::uint32_t kind, const void* value) {
  if (param == nullptr) return;
  param->kind = kind;
  param->reserved = 0;
  param->value.number = 0;
  if (kind == TRACE_PARAM_TEXT) {
    param->value.text = static_cast<const char*>(value);
  } else if (kind == TRACE_PARAM_UINT32 && value != nullptr) {
    param->value.number = *static_cast<const std::uint32_t*>(value);
  } else if (kind == TRACE_PARAM_UINT64 && value != nullptr) {
    param->value.number = *static_cast<const std::uint64_t*>(value);
  }
}

void trace_param_clear(trace_param* params, std::uint8_t count) {
  if (params == nullptr) return;
  for (std::uint8_t i = 0; i < count; ++i) params[i] = trace_param{};
}

char* trace_param_format(const char* format, std::uint64_t /*reserved*/, std::uint8_t count,
                         const trace_param* params) {
  return CopyOut(trace_standin::SubstituteParams(format, count, params));
}

char* trace_string_wide_to_narrow(const wchar_t* text) {
  if (text == nullptr) return nullptr;
  return CopyOut(trace_standin::WideToUtf8(text));
}

void trace_free(void* pointer) { std::free(pointer); }

}  // extern "C"
