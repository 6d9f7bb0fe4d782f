#include "platform/sim_runtime/name_pattern.h"

namespace sim::detail {

bool MatchesPattern(const std::wstring& text, const std::wstring& pattern) {
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t starAt = std::wstring::npos;  // pattern position after the last '*'
  std::size_t starText = 0;                 // text position that '*' was tried up to
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      starAt = ++p;
      starText = t;
    } else if (starAt != std::wstring::npos) {
      // Let the last '*' take one more character and retry from there.
      p = starAt;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

}  // namespace sim::detail
