/*
 * Renders parameters as text and copies a format character by character, replacing each valid
 * placeholder on the way.
 */
#include "platform/trace/param_format.h"

#include <cstdio>

namespace trace_standin {

namespace {

bool IsNumber(const trace_param& param) {
  return param.kind == TRACE_PARAM_UINT32 || param.kind == TRACE_PARAM_UINT64;
}

std::string Hex(std::uint64_t number) {
  // A 64-bit number needs at most 16 hex digits, plus the terminator.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(number));
  return digits;
}

// The placeholder at format[0] ('%'), when it names a parameter: its index (0-based).
bool PlaceholderIndex(const char* at, std::uint8_t count, int* index) {
  // One digit only, so "%10" is %1 followed by "0". A '%' at the end of the text fails here on the
  // terminator.
  if (at[1] < '1' || at[1] > '9') return false;
  *index = at[1] - '1';
  return *index < count;
}

bool HasHexSuffix(const char* at) { return at[0] == ':' && at[1] == 'x'; }

}  // namespace

std::string RenderParam(const trace_param& param) {
  switch (param.kind) {
    case TRACE_PARAM_TEXT:
      return param.value.text != nullptr ? param.value.text : "(null)";
    case TRACE_PARAM_UINT32:
    case TRACE_PARAM_UINT64:
      return std::to_string(param.value.number);
    default:
      return "?";
  }
}

std::string SubstituteParams(const char* format, std::uint8_t count, const trace_param* params) {
  if (format == nullptr) return {};
  // Without parameters each placeholder stays as written.
  if (params == nullptr) count = 0;
  std::string result;
  for (const char* at = format; *at != '\0';) {
    int index = 0;
    // Only the '%' is copied for a rejected placeholder; its remaining characters follow as
    // ordinary text.
    if (at[0] != '%' || !PlaceholderIndex(at, count, &index)) {
      result += *at++;
      continue;
    }
    at += 2;
    const trace_param& param = params[index];
    if (HasHexSuffix(at)) {
      // The suffix is consumed for a text parameter too, though it changes only numbers: 255 with
      // "%1:x" gives "ff".
      at += 2;
      result += IsNumber(param) ? Hex(param.value.number) : RenderParam(param);
    } else {
      result += RenderParam(param);
    }
  }
  return result;
}

}  // namespace trace_standin
