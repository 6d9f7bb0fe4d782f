/*
 * Measures a mistyped word against each candidate with an edit-distance table and turns the
 * nearest one, if near enough, into a hint. An empty string stands for "no match" throughout,
 * which is how DidYouMean knows to add nothing.
 */
#include "tools/vcs_host/word_suggestion.h"

#include <algorithm>
#include <cctype>

namespace vcs_host {

namespace {

// Edit distance with swaps of neighbours (a common slip), case ignored.
std::size_t Distance(const std::string& a, const std::string& b) {
  const auto same = [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                std::tolower(static_cast<unsigned char>(y)); };
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // A swap of neighbours counts as one edit: for "psuh" and "push", d[3][3] becomes d[1][1] +
      // 1 = 1, where two replacements would give 2.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string ClosestWord(const std::string& word, const std::vector<std::string>& candidates) {
  if (word.empty() || word.size() > 64) return "";
  const std::size_t allowed = word.size() <= 4 ? 1 : 2;
  std::string best;
  // Starting one above the limit lets the strict comparison below both reject words too far off
  // and keep the earlier of two equally near.
  std::size_t bestDistance = allowed + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = Distance(word, candidate);
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates) {
  const std::string closest = ClosestWord(word, candidates);
  return closest.empty() ? "" : " (did you mean \"" + closest + "\"?)";
}

}  // namespace vcs_host
