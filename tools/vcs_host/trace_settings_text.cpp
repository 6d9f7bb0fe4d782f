/*
 * Compares each comma-separated flag after the level with a fixed list and builds the refusal for
 * the first unknown one.
 */
#include "tools/vcs_host/trace_settings_text.h"

#include <algorithm>

#include "tools/vcs_host/word_suggestion.h"

namespace vcs_host {

const std::vector<std::string>& TraceFlagWords() {
  static const std::vector<std::string> flags = {"CALLCHECKS"};  // registered by the module's source units
  return flags;
}

std::string CheckTraceFlags(const std::string& settings) {
  std::size_t start = settings.find(',');
  while (start != std::string::npos) {
    // In "5,CALLCHECKS" start is 1 and end is npos, so the flag runs to the end.
    const std::size_t end = settings.find(',', start + 1);
    const std::string flag = settings.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    const std::vector<std::string>& known = TraceFlagWords();
    // Empty flags, as in "5,", are passed over without an error.
    if (!flag.empty() && std::find(known.begin(), known.end(), flag) == known.end()) {
      std::string list;
      for (const std::string& name : known) list += (list.empty() ? "" : ", ") + name;
      return "unknown trace flag \"" + flag + "\"" + DidYouMean(flag, known) + "; known flags: " + list;
    }
    start = end;
  }
  return "";
}

}  // namespace vcs_host
