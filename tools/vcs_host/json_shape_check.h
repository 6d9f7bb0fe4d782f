// What the JSON reader itself lets through and a plant file must not hold: a key twice in one
// object (the reader would keep the last silently), a number beyond what a double holds,
// nesting deeper than any plant needs, and an object with more keys than any plant object
// has. Checked in one pass before the file is read, which stops where a bound is passed: the
// reader keeps an object's keys in their order, and finds each new one by a walk over the
// keys before it, so a huge object must never reach it.
#pragma once

#include <cstddef>
#include <string>

namespace vcs_host {

inline constexpr int kMaxJsonDepth = 32;
// The most keys of one object: a connection's parameters (256) are the largest.
inline constexpr std::size_t kMaxJsonObjectKeys = 256;

// "" when the text has none of these; else "<JSON pointer>: <problem>". Malformed JSON is
// left to the reader (which names the line and column), so it gives "" too.
std::string CheckJsonShape(const std::string& text);

}  // namespace vcs_host
