// What the JSON reader itself lets through and a plant file must not hold: a key twice in one
// object (the reader would keep the last silently), a number beyond what a double holds, and
// nesting deeper than any plant needs. Checked in one pass before the file is read.
#pragma once

#include <string>

namespace vcs_host {

inline constexpr int kMaxJsonDepth = 32;

// "" when the text has none of these; else "<JSON pointer>: <problem>". Malformed JSON is
// left to the reader (which names the line and column), so it gives "" too.
std::string CheckJsonShape(const std::string& text);

}  // namespace vcs_host
