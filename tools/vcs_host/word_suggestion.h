// "Did you mean": the known word closest to a mistyped one, for verbs, options, fault kinds
// and trace flags.
#pragma once

#include <string>
#include <vector>

namespace vcs_host {

// The candidate within a small edit distance of word (at most 1 for short words, 2 for
// longer ones), the first of the nearest; "" when none is near.
std::string ClosestWord(const std::string& word, const std::vector<std::string>& candidates);
// " (did you mean \"X\"?)" or "".
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace vcs_host
