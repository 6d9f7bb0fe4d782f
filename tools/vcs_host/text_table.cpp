/*
 * Works in two passes: the first makes the cells printable and finds the widest one in each
 * column, the second pads with blanks to those widths.
 */
#include "tools/vcs_host/text_table.h"

#include <algorithm>

#include "tools/vcs_host/printable_text.h"

namespace vcs_host {

std::vector<std::string> AlignedRows(const TextTable& table) {
  TextTable cells = table;
  std::vector<std::size_t> widths;
  for (auto& row : cells) {
    // Rows may differ in length, so widths grows to the longest row and never shrinks.
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t i = 0; i < row.size(); ++i) {
      row[i] = PrintableText(row[i]);
      widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
  }
  std::vector<std::string> lines;
  for (const auto& row : cells) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += "  " + row[i];
      // A cell 3 wide in a column 5 wide gets 2 blanks.
      if (i + 1 < row.size()) line.append(widths[i] - DisplayWidth(row[i]), ' ');
    }
    lines.push_back(line);
  }
  return lines;
}

std::string AlignedTable(const TextTable& table) {
  std::string text;
  for (const std::string& line : AlignedRows(table)) text += line + "\n";
  return text;
}

}  // namespace vcs_host
