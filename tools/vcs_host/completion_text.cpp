/*
 * Builds the text form of a completion: a header line, then an aligned table, then the remarks.
 * CompletionText turns each row into cells and a parallel line of properties, and FormatTable
 * weaves the two lists together again. Cells and properties share FieldText, which picks the
 * wording of a value from its kind and, for numbers, from the property key.
 */
#include "tools/vcs_host/completion_text.h"

#include <algorithm>
#include <vector>

#include "tools/vcs_host/clock_text.h"
#include "tools/vcs_host/printable_text.h"
#include "tools/vcs_host/property_labels.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/text_table.h"

namespace vcs_host {

namespace {

using Table = TextTable;

// Leaves a word bare when it has neither blanks nor quotes. Empty text becomes "" so that it stays
// visible, and Pump "A" becomes "Pump \"A\"". Control characters are escaped before the test.
std::string Quoted(const std::string& raw) {
  const std::string text = PrintableText(raw);
  if (!text.empty() && text.find_first_of(" \"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += (c == '"' ? std::string("\\\"") : std::string(1, c));
  return quoted + "\"";
}

bool HasValueColumn(CompletionKind kind) {
  return kind == CompletionKind::kStatus || kind == CompletionKind::kNotification;
}

std::vector<std::string> RowCells(const Completion& completion, const CompletionRow& row) {
  std::vector<std::string> cells;
  cells.push_back(row.ref ? RefText(*row.ref) : "-");
  cells.push_back(row.name ? (row.name->empty() ? "\"\"" : *row.name) : "(no name)");
  if (HasValueColumn(completion.kind)) cells.push_back(row.value ? FieldText(*row.value, 0x80015) : "-");
  cells.push_back(row.code ? CodeWithName(*row.code) : "-");
  return cells;
}

std::string PropertiesLine(const CompletionRow& row) {
  // The row is const, so a copy is sorted. The sort is stable: properties of equal rank keep the
  // order in which they came.
  std::vector<std::pair<std::uint32_t, FieldValue>> properties = row.properties;
  std::stable_sort(properties.begin(), properties.end(),
                   [](const auto& a, const auto& b) { return PropertyRank(a.first) < PropertyRank(b.first); });
  std::string line;
  for (const auto& [key, value] : properties) {
    line += (line.empty() ? "" : " ") + PropertyLabel(key) + "=" + FieldText(value, key);
  }
  return line;
}

std::string FormatTable(const TextTable& table, const std::vector<std::string>& below) {
  const std::vector<std::string> lines = AlignedRows(table);
  std::string text;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    text += lines[r] + "\n";
    // lines[0] is the column header and has no entry in below, so lines[2] goes with below[1]. A
    // row without properties gets no extra line.
    if (r > 0 && !below[r - 1].empty()) text += "      " + below[r - 1] + "\n";
  }
  return text;
}

std::string Header(const Completion& completion) {
  const std::string rows = std::to_string(completion.rows.size()) + (completion.rows.size() == 1 ? " row" : " rows");
  std::string result = CodeWithName(completion.resultCode);
  if (completion.result.type != 8) result += " (type " + std::to_string(completion.result.type) + ")";
  const std::string what = completion.kind == CompletionKind::kNotification ? "notification" : completion.operation;
  const std::string took = completion.took ? " in " + DurationText(*completion.took) : "";
  // A default time point means that no arrival time was set, so the header leaves it out rather
  // than showing the clock's epoch.
  const std::string at =
      completion.arrived == std::chrono::system_clock::time_point{} ? "" : " at " + LocalTimeText(completion.arrived);
  return what + ": " + result + ", " + rows + took + "  [" + completion.callback + " on " + completion.thread + at +
         "]\n";
}

}  // namespace

std::string FieldText(const FieldValue& value, std::uint32_t propertyKey) {
  switch (value.kind) {
    case FieldValue::Kind::kEmpty: return "-";
    case FieldValue::Kind::kText: return Quoted(value.text);
    case FieldValue::Kind::kRef: return value.text;
    case FieldValue::Kind::kOther: return "(" + value.text + ")";
    case FieldValue::Kind::kNumber: break;
  }
  // A status number without a known text falls through to plain digits. An enabled value of 0 or 1
  // reads "no" or "yes", while 2 is printed as 2.
  if (IsStatusProperty(propertyKey) && !StatusText(value.number).empty()) return StatusText(value.number);
  if (IsEnabledProperty(propertyKey) && value.number <= 1) return value.number == 1 ? "yes" : "no";
  return std::to_string(value.number);
}

std::string CompletionText(const Completion& completion) {
  std::string text = Header(completion);
  if (!completion.rows.empty()) {
    Table table;
    table.push_back({"REF", "NAME"});
    // The header row is still the last one in the table here. The condition must match the one in
    // RowCells, or cells and headings no longer line up.
    if (HasValueColumn(completion.kind)) table.back().push_back("STATUS");
    table.back().push_back("CODE");
    std::vector<std::string> below;
    for (const CompletionRow& row : completion.rows) {
      table.push_back(RowCells(completion, row));
      below.push_back(PropertiesLine(row));
    }
    text += FormatTable(table, below);
  }
  for (const std::string& remark : completion.remarks) text += "  note: " + remark + "\n";
  return text;
}

}  // namespace vcs_host
