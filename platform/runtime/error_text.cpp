// Descriptions of the runtime's result codes, for traces and messages.
#include <cstdio>
#include <string>

#include "host/hmi_runtime.h"

namespace {

struct CodeDescription {
  std::uint32_t code;
  const char* text;
};

// Searched from the front, so the order is free as long as each code appears once; a code not
// listed gets kUnknownCode.
constexpr CodeDescription kDescriptions[] = {
    {9u, "general runtime failure"},
    {0x80118001u, "the runtime is not running"},
    {0x80118004u, "invalid argument"},
    {0x80118006u, "invalid pointer"},
    {0x8011800Eu, "unknown object"},
    {0x80118019u, "the connection is not established"},
    {0x8011801Fu, "access denied"},
    {0x80B18004u, "invalid argument for the connection service"},
    {0x80B1801Fu, "access to the connection service denied"},
};

constexpr const char* kUnknownCode = "unknown runtime error";

// Returns static text and never null, so the caller can build a std::string from it directly.
const char* DescriptionOf(std::uint32_t code) {
  for (const CodeDescription& entry : kDescriptions) {
    if (entry.code == code) return entry.text;
  }
  return kUnknownCode;
}

}  // namespace

namespace Hmi {

// Code 9 with withCode gives "general runtime failure (0x00000009)". An unknown code gets its
// number the same way.
CharString ErrorText::getDescription(std::uint32_t code, bool withCode) {
  std::string text = DescriptionOf(code);
  if (withCode) {
    // The suffix takes 13 characters and a terminator, 14 bytes in all, whatever the code.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " (0x%08X)", static_cast<unsigned>(code));
    text += suffix;
  }
  return CharString(std::move(text));
}

}  // namespace Hmi
