/*
 * Matches names against a filter with one wildcard matcher; a filter without wildcards is wrapped
 * in stars, so it matches anywhere in the name.
 */
#include "tools/vcs_host/serve/name_filter.h"

#include <cctype>

namespace vcs_host {

namespace {

// The cast matters: tolower is undefined for negative values, which a plain char can hold for
// bytes above 127.
char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Iterative: the last * is the only one that ever needs to take more characters.
bool Wildcards(const std::string& pattern, const std::string& name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      // Let the star take one more character and retry: "*PLC" on "PLPLC" matches "PL", fails at
      // the second P, and succeeds once the star has taken "PL".
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool NameMatches(const std::string& pattern, const std::string& name) {
  if (pattern.find_first_of("*?") != std::string::npos) return Wildcards(pattern, name);
  return Wildcards("*" + pattern + "*", name);
}

}  // namespace vcs_host
