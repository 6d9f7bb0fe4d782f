// Name patterns of the name service: '*' stands for any run of characters (also none), '?' for
// exactly one character; everything else matches itself (case-sensitive).
#pragma once

#include <string>

namespace sim::detail {

bool MatchesPattern(const std::wstring& text, const std::wstring& pattern);

}  // namespace sim::detail
