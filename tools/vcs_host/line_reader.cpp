/*
 * Takes characters up to a line break, then lets the stream's state tell a line from the end or an
 * error.
 */
#include "tools/vcs_host/line_reader.h"

namespace vcs_host {

LineRead ReadBoundedLine(std::istream& input, std::string* line) {
  line->clear();
  for (int c = input.get(); c != std::char_traits<char>::eof(); c = input.get()) {
    if (c == '\n') break;
    // Tested before the push, so a line of exactly kMaxLineBytes still passes.
    if (line->size() == kMaxLineBytes) return LineRead::kTooLong;
    line->push_back(static_cast<char>(c));
  }
  if (input.bad() || (input.fail() && !input.eof())) return LineRead::kError;
  // A last line without a line break is still returned as a line.
  if (input.eof() && line->empty()) return LineRead::kEnd;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return LineRead::kLine;
}

}  // namespace vcs_host
