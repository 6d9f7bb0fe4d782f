// The readable line of one written message, as it goes to stderr:
//   "HH:MM:SS.mmm [tid] TAG text\n"
// local time with milliseconds, the kernel's thread id, then "L<level>" for a level message
// or the names of the mask's flags joined by '|' for a flag message.
#pragma once

#include <cstdint>
#include <string>

namespace trace_standin {

std::string MaskTag(std::uint32_t mask);
std::string TraceLine(std::uint32_t mask, const std::string& text);

}  // namespace trace_standin
