/*
 * Splits a command-line word into a system and a name pattern, and joins the two again. Wildcards
 * are refused in the system part.
 */
#include "tools/vcs_host/connection_pattern.h"

namespace vcs_host {

namespace {

constexpr const char* kWildcards = "*?";

}  // namespace

bool IsConnectionPattern(const std::string& word) { return word.find_first_of(kWildcards) != std::string::npos; }

std::optional<ConnectionPattern> ParseConnectionPattern(const std::string& word, std::string* error) {
  // The last separator counts: "A::B::*" gives system "A::B" and names "*".
  const std::size_t separator = word.rfind("::");
  ConnectionPattern pattern;
  if (separator != std::string::npos) {
    pattern.system = word.substr(0, separator);
    pattern.names = word.substr(separator + 2);
  } else {
    pattern.names = word;
  }
  if (pattern.system.find_first_of(kWildcards) != std::string::npos) {
    *error = "\"" + word + "\": name the system in full (wildcards match connection names only)";
    return std::nullopt;
  }
  // "::*" is refused for its empty system, whereas "*" without a separator leaves the system empty
  // and means every system.
  if (separator == 0 || pattern.names.empty()) {
    *error = "\"" + word + "\": give a system and a name pattern, as in PLANT1::*";
    return std::nullopt;
  }
  return pattern;
}

std::string PatternText(const ConnectionPattern& pattern) {
  return pattern.system.empty() ? pattern.names : pattern.system + "::" + pattern.names;
}

}  // namespace vcs_host
