// The host's verbs with their usage and a one-line summary: shared by the parser (for its
// messages), by "help" and by the shell's completion.
#pragma once

#include <string>
#include <vector>

#include "tools/vcs_host/verb.h"

namespace vcs_host {

struct VerbEntry {
  std::string word;
  VerbKind kind;
  std::string usage;    // "read ITEM..."
  std::string summary;  // what it does, one line
};

const std::vector<VerbEntry>& VerbCatalog();
const VerbEntry* FindVerbEntry(const std::string& word);  // "exit" finds quit
std::string HelpText(const std::string& topic);  // all verbs, or one; "" when the topic is unknown
std::vector<std::string> VerbWords();            // in catalog order
// The verbs whose arguments are a list of connections (ITEM...).
bool TakesItemList(VerbKind kind);

}  // namespace vcs_host
