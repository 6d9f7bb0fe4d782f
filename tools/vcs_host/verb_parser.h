// Turns one input line into a Verb, or says in plain words what is wrong with it.
// Blank lines and lines starting with '#' are "nothing to do". Pure text.
#pragma once

#include <optional>
#include <string>

#include "tools/vcs_host/verb.h"

namespace vcs_host {

struct ParsedLine {
  std::optional<Verb> verb;  // empty for a blank or comment line, or on error
  std::string error;         // not empty when the line is not a valid verb
};

ParsedLine ParseVerbLine(const std::string& line);

}  // namespace vcs_host
