// Readable names of the result codes a person meets in the host's output: the framework's
// CF_R_* codes, the module's own unnamed codes and the simulated runtime's codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vcs_host {

// "S_OK", "CF_R_INVALID_ARGUMENTS", "RT_UNKNOWN_OBJECT", ...; "" for a code without a name.
std::string ResultName(std::uint32_t code);
std::string HexCode(std::uint32_t code);  // "0x80000004"
// "0x80000004 CF_R_INVALID_ARGUMENTS"; the hex code alone for a code without a name.
std::string CodeWithName(std::uint32_t code);
// A name from ResultName, or a number in hex ("0x...") or decimal.
std::optional<std::uint32_t> ParseResultCode(const std::string& text);

}  // namespace vcs_host
