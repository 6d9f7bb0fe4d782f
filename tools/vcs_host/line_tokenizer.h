// Splits one line of host input into words: blanks separate words, double quotes keep blanks
// (and an empty word, ""), a backslash inside quotes escapes the next character, and "#" outside quotes starts a
// comment that runs to the end of the line.
// Pure text; used by the verb parser on whatever thread reads the input.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vcs_host {

struct TokenizedLine {
  std::vector<std::string> words;
  std::string error;  // not empty when the line could not be split (an open quote)
};

TokenizedLine TokenizeLine(const std::string& line);

}  // namespace vcs_host
