// Text that came from outside (plant files, script lines, names the runtime gives back) on its
// way to a terminal: control characters (C0, DEL, C1) would act there (move the cursor, change
// colours, clear the screen), and bytes that are no UTF-8 would garble the line. Both are
// shown as escapes instead.
#pragma once

#include <cstddef>
#include <string>

namespace vcs_host {

// The byte offset of the first control character (a line break included), or npos.
std::size_t FindControlCharacter(const std::string& text);
// "\n", "\t", "\r" and "\e" by name, other control characters and bytes that are no UTF-8 as
// "\xNN" (a C1 character as "\u0085"); line breaks stay when keepLineBreaks.
std::string PrintableText(const std::string& text, bool keepLineBreaks = false);
// How many terminal columns the text takes: wide East Asian characters and emoji two,
// combining marks and joiners none, everything else one (by Unicode's data where the build
// has utf8proc, else one per character).
std::size_t DisplayWidth(const std::string& text);

}  // namespace vcs_host
