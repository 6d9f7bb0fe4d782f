// Tables for people: columns lined up by display width (any Unicode name, wide characters
// included), two blanks between columns and two before the first, cells shown printable.
#pragma once

#include <string>
#include <vector>

namespace vcs_host {

using TextTable = std::vector<std::vector<std::string>>;

// One line per row, without line breaks; the last cell of a row is not padded.
std::vector<std::string> AlignedRows(const TextTable& table);
// The rows joined, each ending in a line break.
std::string AlignedTable(const TextTable& table);

}  // namespace vcs_host
