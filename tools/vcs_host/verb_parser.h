// Turns one input line into a Verb, or says in plain words what is wrong with it.
// Blank lines and comments are "nothing to do". Numbers that set how much the runtime or the
// host does (parts, delays, waits) are bounded. Pure text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/vcs_host/verb.h"

namespace vcs_host {

struct ParsedLine {
  std::optional<Verb> verb;  // empty for a blank or comment line, or on error
  std::string error;         // not empty when the line is not a valid verb
};

inline constexpr std::uint32_t kMaxFaultParts = 1000;
inline constexpr std::uint32_t kMaxDelayMs = 60'000;
inline constexpr std::uint32_t kMaxWaitMs = 3'600'000;

ParsedLine ParseVerbLine(const std::string& line);

}  // namespace vcs_host
