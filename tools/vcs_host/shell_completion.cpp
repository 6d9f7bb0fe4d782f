/*
 * Works out what Tab may insert, from text alone. The line before the cursor is split into words;
 * with none the verbs are offered, otherwise the first word selects the verb, and the number of
 * words tells which argument is being typed. The helpers return everything possible at that place,
 * and CompletionCandidates alone filters by what has been typed.
 */
#include "tools/vcs_host/shell_completion.h"

#include "tools/vcs_host/argument_check_cases.h"
#include "tools/vcs_host/fault_request.h"
#include "tools/vcs_host/line_tokenizer.h"
#include "tools/vcs_host/trace_settings_text.h"
#include "tools/vcs_host/verb_catalog.h"

namespace vcs_host {

namespace {

using Words = std::vector<std::string>;

// The position counts the words before the cursor, the verb included, so 1 is the first argument.
// From 3 on the options are offered again each time, as they may come in any order.
Words FaultArguments(std::size_t position) {
  if (position == 1) {
    Words words = OperationWords();
    words.push_back("clear");
    return words;
  }
  if (position == 2) return FaultWords();
  return {"sticky", "code=", "parts=", "delay="};
}

// "5" -> "5,CALLCHECKS"; "5,CALL" -> "5,CALLCHECKS".
Words TraceArguments(const std::string& word) {
  // The last comma counts, so flags already typed are kept: "5,A,CA" is completed with "5,A," in
  // front of each flag.
  const std::size_t comma = word.rfind(',');
  if (comma == std::string::npos) {
    Words words = {"off"};
    for (char level = '0'; level <= '7'; ++level) words.push_back(std::string(1, level));
    // Flags are offered only after a complete level from 0 to 7; an empty word gets the bare
    // levels and "off".
    const bool level = word.size() == 1 && word[0] >= '0' && word[0] <= '7';
    for (const std::string& flag : TraceFlagWords()) {
      if (level) words.push_back(word + "," + flag);
    }
    return words;
  }
  Words words;
  for (const std::string& flag : TraceFlagWords()) words.push_back(word.substr(0, comma + 1) + flag);
  return words;
}

Words ArgumentsOf(const Words& before, const std::string& word, const PlantNames& names) {
  // Needs at least one word in before; the caller handles the empty line itself.
  const VerbEntry* entry = FindVerbEntry(before.front());
  if (entry == nullptr) return {};
  // Verbs that take a list of items get the names at each position, unlike the single-item verbs
  // below, which get them for the first argument only.
  if (TakesItemList(entry->kind)) return names.connections;
  switch (entry->kind) {
    case VerbKind::kFault: return FaultArguments(before.size());
    case VerbKind::kTrace: return before.size() == 1 ? TraceArguments(word) : Words{};
    case VerbKind::kHelp: return before.size() == 1 ? VerbWords() : Words{};
    case VerbKind::kCheck: {
      Words words;
      for (const ArgumentCheckCase& check : ArgumentCheckCases()) words.push_back(check.word);
      return before.size() == 1 ? words : Words{};
    }
    case VerbKind::kFind: {
      Words words = names.systems;
      words.insert(words.end(), names.connections.begin(), names.connections.end());
      return words;
    }
    case VerbKind::kAddress:
    case VerbKind::kExpectNotification:
    case VerbKind::kParams: return before.size() == 1 ? names.connections : Words{};
    default: return {};
  }
}

}  // namespace

std::vector<std::string> CompletionCandidates(const std::string& lineBefore, const std::string& word,
                                              const PlantNames& names) {
  const Words before = TokenizeLine(lineBefore).words;
  const Words all = before.empty() ? VerbWords() : ArgumentsOf(before, word, names);
  Words matching;
  for (const std::string& candidate : all) {
    // An empty word matches each candidate, and a candidate shorter than the word matches none.
    // Upper and lower case differ.
    if (candidate.compare(0, word.size(), word) == 0) matching.push_back(candidate);
  }
  return matching;
}

}  // namespace vcs_host
