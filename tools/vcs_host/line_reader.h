// Reads verb lines from a script or a pipe, bounded: a line longer than kMaxLineBytes (an
// endless file without line breaks, a binary file) ends the input with an error instead of
// growing without limit. A "\r" before the line break (a file from Windows) is dropped. A read
// that fails before the end (an I/O error) ends the input with kError, never as an endless
// run of empty lines.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace vcs_host {

inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

enum class LineRead { kLine, kEnd, kTooLong, kError };

// Reads the next line into *line.
LineRead ReadBoundedLine(std::istream& input, std::string* line);

}  // namespace vcs_host
