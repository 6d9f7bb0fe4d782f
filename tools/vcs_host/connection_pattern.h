// A pattern that stands for many connections on the host's command line: "PLANT1::*" (the
// connections of one system whose names match) or "*_PLC" (those of every system). "*" and
// "?" match in the name only; the system, when given, is named in full, because the module
// reads connections by system and name pattern. Pure text.
#pragma once

#include <optional>
#include <string>

namespace vcs_host {

struct ConnectionPattern {
  std::string system;  // "" for every system
  std::string names;   // the name pattern, "*" and "?" as wildcards

  bool operator==(const ConnectionPattern&) const = default;
};

// Whether a word is a pattern rather than one connection's name.
bool IsConnectionPattern(const std::string& word);
// nullopt with *error for a wildcard in the system part or an empty name pattern.
std::optional<ConnectionPattern> ParseConnectionPattern(const std::string& word, std::string* error);
std::string PatternText(const ConnectionPattern& pattern);  // back as typed

}  // namespace vcs_host
