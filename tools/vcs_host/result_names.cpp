/*
 * Translates between 32-bit result codes and readable names through one table searched from the
 * top, so the first entry wins if a code is listed twice. ResultName and ParseResultCode read that
 * table in opposite directions, and CodeWithName joins a name to the text from HexCode for
 * messages.
 */
#include "tools/vcs_host/result_names.h"

#include "tools/vcs_host/number_text.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "host/cf_types.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace vcs_host {

namespace {

const std::vector<std::pair<std::uint32_t, std::string>>& NameTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and a search copies no strings while scanning.
  static const std::vector<std::pair<std::uint32_t, std::string>> table = {
      {CF_S_OK, "S_OK"},
      {CF_R_FAIL, "CF_R_FAIL"},
      {CF_R_INVALID_ARGUMENTS, "CF_R_INVALID_ARGUMENTS"},
      {CF_R_TYPE_MISMATCH, "CF_R_TYPE_MISMATCH"},
      {CF_R_INVALID_POINTER, "CF_R_INVALID_POINTER"},
      {0x80000008u, "NO_SUBSCRIPTION"},
      {CF_R_NO_INTERFACE, "CF_R_NO_INTERFACE"},
      {CF_R_INVALID_OBJECT_STATE, "CF_R_INVALID_OBJECT_STATE"},
      {CF_R_OUT_OF_BOUNDS, "CF_R_OUT_OF_BOUNDS"},
      {0x80000016u, "RUNTIME_GENERAL_FAILURE"},
      {0x80000019u, "RUNTIME_NOT_CONNECTED"},
      {0x8000001Cu, "NAME_NOT_RESOLVED"},
      {CF_R_OUT_OF_MEMORY, "CF_R_OUT_OF_MEMORY"},
      {CF_R_CLASS_NOT_AVAILABLE, "CF_R_CLASS_NOT_AVAILABLE"},
      {sim::kCodeGeneral, "RT_GENERAL"},
      {sim::kCodeNotRunning, "RT_NOT_RUNNING"},
      {sim::kCodeInvalidArgument, "RT_INVALID_ARGUMENT"},
      {sim::kCodeInvalidPointer, "RT_INVALID_POINTER"},
      {sim::kCodeUnknownObject, "RT_UNKNOWN_OBJECT"},
      {sim::kCodeNotConnected, "RT_NOT_CONNECTED"},
      {sim::kCodeAccessDenied, "RT_ACCESS_DENIED"},
  };
  return table;
}

}  // namespace

std::string ResultName(std::uint32_t code) {
  for (const auto& [value, name] : NameTable()) {
    if (value == code) return name;
  }
  return "";
}

std::string CodeWithName(std::uint32_t code) {
  const std::string name = ResultName(code);
  // An unnamed code adds nothing, not even the space, so no trailing blank is left.
  return HexCode(code) + (name.empty() ? "" : " " + name);
}

std::string HexCode(std::uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

std::optional<std::uint32_t> ParseResultCode(const std::string& text) {
  // Names are compared exactly, case included, before the text is tried as a number: "s_ok" misses
  // "S_OK" and goes on to ParseUnsigned.
  for (const auto& [value, name] : NameTable()) {
    if (name == text) return value;
  }
  return ParseUnsigned(text);
}

}  // namespace vcs_host
