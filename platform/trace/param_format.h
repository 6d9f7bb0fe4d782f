// Placeholder substitution of message texts: %1..%9 name the parameters, "%n:x" shows a
// number in lowercase hexadecimal without "0x". One pass over the format: text that a
// parameter brings in is never scanned again. Pure functions, callable from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "host/trace_library.h"

namespace trace_standin {

// The parameter as text: a text as it is ("(null)" for none), a number in decimal.
std::string RenderParam(const trace_param& param);

// A placeholder without a parameter (n > count) stays as written, ":x" included.
std::string SubstituteParams(const char* format, std::uint8_t count, const trace_param* params);

}  // namespace trace_standin
