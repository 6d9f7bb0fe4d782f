/*
 * Walks the line once with a single index, each outer round skipping blanks and gathering one
 * word. Quotes switch a mode inside a word instead of bounding it, so a"b c"d gives the single
 * word ab cd.
 */
#include "tools/vcs_host/line_tokenizer.h"

#include <cctype>

namespace vcs_host {

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

TokenizedLine TokenizeLine(const std::string& line) {
  TokenizedLine result;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size() || line[i] == '#') break;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      if (!quoted && line[i] == '#') break;
      const char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
      } else if (quoted && c == '\\' && i < line.size()) {
        word += line[i++];
      } else {
        word += c;
      }
    }
    // The words before the open quote are dropped too, so no caller runs half a line.
    if (quoted) {
      result.error = "a quoted text is not closed";
      result.words.clear();
      return result;
    }
    result.words.push_back(std::move(word));
    if (i < line.size() && line[i] == '#') break;
  }
  return result;
}

}  // namespace vcs_host
