// What Tab offers in the shell: verbs first, then per verb its operations and fault kinds,
// trace levels and flags, check cases, help topics, or the names of the plant's systems and
// connections. Pure text: the names are given by the caller.
#pragma once

#include <string>
#include <vector>

namespace vcs_host {

struct PlantNames {
  std::vector<std::string> systems;      // "PLANT1"
  std::vector<std::string> connections;  // "PLANT1::PRESS_PLC"
};

// The candidates that start with word; lineBefore is the text before it.
std::vector<std::string> CompletionCandidates(const std::string& lineBefore, const std::string& word,
                                              const PlantNames& names);

}  // namespace vcs_host
