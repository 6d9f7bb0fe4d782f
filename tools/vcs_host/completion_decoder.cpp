/*
 * Joins the parallel arrays of a callback into rows, keeping what can be read and noting the rest
 * as remarks. Each Decode function begins with Start for the overall result, reads the three
 * common columns through ReadCommon, adds the columns of its own kind and finishes with BuildRows.
 * BuildRows has to come last, because it matches the columns by index and compares their lengths.
 */
#include "tools/vcs_host/completion_decoder.h"

#include <algorithm>
#include <optional>

#include "tools/vcs_host/variant_reader.h"

namespace vcs_host {

namespace {

// The columns of one callback, each read as far as it could be.
struct Columns {
  // The outer optional is empty when the column was not read or does not belong to this callback;
  // the inner one is empty when a single element held no usable value.
  std::optional<std::vector<std::optional<RefParts>>> refs;
  std::optional<std::vector<std::optional<std::string>>> names;
  std::optional<std::vector<FieldValue>> codes;
  std::optional<std::vector<FieldValue>> values;
  std::optional<std::vector<std::vector<FieldValue>>> keys;
  std::optional<std::vector<std::vector<FieldValue>>> properties;
};

template <class T>
std::size_t SizeOf(const std::optional<std::vector<T>>& column) {
  // A column that was not read counts as length 0, so it never adds rows.
  return column ? column->size() : 0;
}

// Null covers both a missing column and an index past its end, which lets BuildRows ask for any
// row. The pointer leads into the column and is valid only as long as that is.
template <class T>
const T* At(const std::optional<std::vector<T>>& column, std::size_t i) {
  return column && i < column->size() ? &(*column)[i] : nullptr;
}

Completion Start(const CompletionContext& context, const CFVARIANT& result) {
  Completion completion;
  completion.kind = context.kind;
  completion.operation = context.operation;
  completion.callback = context.callback;
  completion.thread = context.thread;
  completion.result = ReadValue(result);
  // Code 0 is used when the result is no number, so the remark added next is what tells this from
  // a delivered 0.
  completion.resultCode = completion.result.kind == FieldValue::Kind::kNumber ? completion.result.number : 0;
  if (completion.result.kind != FieldValue::Kind::kNumber) completion.remarks.push_back("the result is not a number");
  return completion;
}

void Note(Completion& completion, const std::string& column, const std::string& remark) {
  if (!remark.empty()) completion.remarks.push_back(column + ": " + remark);
}

// Pairs keys and values by position and stops at the shorter list: three keys with two values give
// two properties.
void Properties(CompletionRow& row, const std::vector<FieldValue>* keys, const std::vector<FieldValue>* values) {
  if (keys == nullptr || values == nullptr) return;
  for (std::size_t k = 0; k < keys->size() && k < values->size(); ++k) {
    row.properties.emplace_back((*keys)[k].number, (*values)[k]);
  }
}

void BuildRows(Completion& completion, const Columns& columns) {
  // The longest column sets the row count, so no element is lost. With 3 connections, 3 names and
  // 2 codes there are three rows, the last without a code, and a remark about the lengths.
  const std::size_t count = std::max({SizeOf(columns.refs), SizeOf(columns.names), SizeOf(columns.codes),
                                      SizeOf(columns.values), SizeOf(columns.keys), SizeOf(columns.properties)});
  for (std::size_t i = 0; i < count; ++i) {
    CompletionRow row;
    if (const auto* ref = At(columns.refs, i)) row.ref = *ref;
    if (const auto* name = At(columns.names, i)) row.name = *name;
    if (const auto* code = At(columns.codes, i)) row.code = code->number;
    if (const auto* value = At(columns.values, i)) row.value = *value;
    Properties(row, At(columns.keys, i), At(columns.properties, i));
    completion.rows.push_back(std::move(row));
  }
  // The count covers all six columns, so values or property lists longer than these three raise
  // the remark too, while shorter ones do not.
  if (count != SizeOf(columns.refs) || count != SizeOf(columns.names) || count != SizeOf(columns.codes)) {
    completion.remarks.push_back("the arrays differ in length: connections " + std::to_string(SizeOf(columns.refs)) +
                                 ", names " + std::to_string(SizeOf(columns.names)) + ", codes " +
                                 std::to_string(SizeOf(columns.codes)));
  }
}

void ReadCommon(Completion& completion, Columns& columns, const CFVARIANT& connections, const CFVARIANT& names,
                const CFVARIANT& codes) {
  std::string remark;
  columns.refs = ReadRefArray(connections, &remark);
  Note(completion, "connections", remark);
  // Emptied before each read, so that a remark about one column cannot be noted again under the
  // next.
  remark.clear();
  columns.names = ReadNameArray(names, &remark);
  Note(completion, "names", remark);
  remark.clear();
  columns.codes = ReadArray(codes, &remark);
  Note(completion, "codes", remark);
}

}  // namespace

// Keys and values are arrays of arrays here, one inner list per connection, and end up in each
// row's properties, not in its value.
Completion DecodeRead(const CompletionContext& context, const CFVARIANT& result, const CFVARIANT& connections,
                      const CFVARIANT& names, const CFVARIANT& keys, const CFVARIANT& values, const CFVARIANT& codes) {
  Completion completion = Start(context, result);
  Columns columns;
  ReadCommon(completion, columns, connections, names, codes);
  std::string remark;
  columns.keys = ReadNestedArray(keys, &remark);
  Note(completion, "property keys", remark);
  remark.clear();
  columns.properties = ReadNestedArray(values, &remark);
  Note(completion, "property values", remark);
  BuildRows(completion, columns);
  return completion;
}

Completion DecodeValued(const CompletionContext& context, const CFVARIANT& result, const CFVARIANT& connections,
                        const CFVARIANT& names, const CFVARIANT& values, const CFVARIANT& codes) {
  Completion completion = Start(context, result);
  Columns columns;
  ReadCommon(completion, columns, connections, names, codes);
  std::string remark;
  columns.values = ReadArray(values, &remark);
  Note(completion, "values", remark);
  BuildRows(completion, columns);
  return completion;
}

// Has no columns beyond the common ones, so its rows carry neither value nor properties.
Completion DecodeChange(const CompletionContext& context, const CFVARIANT& result, const CFVARIANT& connections,
                        const CFVARIANT& names, const CFVARIANT& codes) {
  Completion completion = Start(context, result);
  Columns columns;
  ReadCommon(completion, columns, connections, names, codes);
  BuildRows(completion, columns);
  return completion;
}

}  // namespace vcs_host
