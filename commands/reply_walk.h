// The one walk over the runtime's answer lists that every reply builder uses. It sizes the
// reply's columns once (the entry counts of all lists plus the unresolved names), creates
// them as one-dimensional arrays with lower bound 0, and writes row i in place through the
// columns' data pointers: first one row per list entry, in list order and from begin to end
// (the end asked for once per list: a list does not change while it is walked), then one row
// per unresolved name in key order. Lists that hold fewer entries than they
// announce leave no empty rows: the columns are cut to the rows written. Runs on the thread of the command, after
// the reply sink's wait, while the command still holds the lists.
//
// A column set (TColumns) supplies only what differs between replies:
//   kCount, kElementTypes    the columns and their element types, in creation order;
//   kCommon                  where the connection, name and code columns are;
//   WriteDetails(entry, data, row)  (optional) the further columns of an entry whose code
//                                   is a success.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <type_traits>
#include <vector>

#include "commands/command_results.h"
#include "host/hmi_interfaces.h"
#include "host/vant_toolkit.h"
#include "resolution/name_maps.h"
#include "values/cf_ptr.h"
#include "values/cf_ref.h"
#include "values/cf_safe_array.h"
#include "values/cf_safe_array_access.h"
#include "values/cf_sref.h"
#include "values/cf_string.h"

namespace HmiGfx {

template <class TEntry>
using ReplyLists = std::vector<CCfPtr<Hmi::IHmiCollection<TEntry>>>;

// The data pointers of a reply's columns, in creation order.
template <std::size_t kCount>
using ColumnData = std::array<void*, kCount>;

// Element row of a column whose storage type is T (std::uint32_t, CFVARIANT, CFSTR, SREF).
template <class T>
T& Cell(void* column, std::uint32_t row) {
  return static_cast<T*>(column)[row];
}

struct CommonColumns {
  std::size_t connection;  // SREF of the row's connection
  std::size_t name;        // its name
  std::size_t code;        // the row's code
  // A connection that the names map lacks: true gives an empty string, false leaves the
  // element unwritten (no string).
  bool emptyNameWhenUnknown;
};

namespace ReplyWalkDetail {

// An iterator of a runtime list, ended with Destroy when the holder goes.
template <class TEntry>
class CIterator {
 public:
  explicit CIterator(Hmi::IHmiIterator<TEntry>* iterator) : iterator_(iterator) {}
  CIterator(const CIterator&) = delete;
  CIterator& operator=(const CIterator&) = delete;
  ~CIterator() {
    if (iterator_ != nullptr) iterator_->Destroy();
  }

  Hmi::IHmiIterator<TEntry>* operator->() const { return iterator_; }
  explicit operator bool() const { return iterator_ != nullptr; }
  const Hmi::IHmiIterator<TEntry>& operator*() const { return *iterator_; }

 private:
  Hmi::IHmiIterator<TEntry>* iterator_;
};

}  // namespace ReplyWalkDetail

// Visits the entries of a runtime list from begin to end. A null entry ends the walk, and so
// does a visit that returns false; a visit that returns nothing sees every entry.
template <class TEntry, class TVisit>
void ForEachEntry(Hmi::IHmiCollection<TEntry>& list, TVisit visit) {
  using Position = ReplyWalkDetail::CIterator<TEntry>;
  const Position end(list.End());
  if (!end) return;
  for (Position position(list.Begin()); position && !position->IsEqual(*end); position->Advance()) {
    TEntry* entry = position->Current();
    if (entry == nullptr) return;
    if constexpr (std::is_void_v<std::invoke_result_t<TVisit&, TEntry&>>) {
      visit(*entry);
    } else if (!visit(*entry)) {
      return;
    }
  }
}

namespace ReplyWalkDetail {

template <std::size_t kCount>
class CColumnAccess {
 public:
  // Access to every column in order; Data() is null unless all gave a data pointer.
  explicit CColumnAccess(std::array<CCfSafeArray, kCount>& columns) {
    for (std::size_t k = 0; k < kCount; ++k) {
      access_[k].emplace(columns[k]);
      data_[k] = access_[k]->Data();
      if (data_[k] == nullptr) complete_ = false;
    }
  }

  const ColumnData<kCount>* Data() const { return complete_ ? &data_ : nullptr; }

 private:
  std::array<std::optional<CCfSafeArrayAccess<void>>, kCount> access_;  // granted ones unaccess when destroyed
  ColumnData<kCount> data_{};
  bool complete_ = true;
};

template <class TEntry, class TColumns>
class CRowWriter {
 public:
  CRowWriter(const TColumns& columns, const NamesMap& names, const ColumnData<TColumns::kCount>& data,
             std::uint32_t listRows, std::uint32_t rows)
      : columns_(columns), names_(names), data_(data), listRows_(listRows), rows_(rows) {}

  // A walk that yields more entries than the lists announced stops when the announced
  // number of rows is written: no element beyond the counted rows, and the unresolved names
  // keep their rows.
  void WriteList(Hmi::IHmiCollection<TEntry>& list) {
    ForEachEntry(list, [this](TEntry& entry) {
      if (row_ == listRows_) return false;
      WriteEntry(entry);
      return true;
    });
  }

  // Rows written so far: fewer than counted when the lists held fewer entries than they
  // announced, or a null entry ended a walk.
  std::uint32_t Written() const { return row_; }

  void WriteUnresolved(const UnresolvedNamesMap& unresolved) {
    for (const auto& [name, ref] : unresolved) {
      if (row_ == rows_) return;
      WriteCommon(ref, kResultNotFound);
      Cell<CFSTR>(data_[TColumns::kCommon.name], row_) = name.CopyOut();
      ++row_;
    }
  }

 private:
  void WriteEntry(TEntry& entry) {
    PerixIdentifierVar identifier;
    entry.GetIdentifier(&identifier);
    std::uint32_t code = 0;
    entry.GetResult(&code);
    CCfREF ref;
    CVantToolkit::HmiRef2CfRef(identifier, ref.Slot());

    WriteName(ref);
    // The row's SREF takes over the reference: no copy of it.
    Cell<SREF>(data_[TColumns::kCommon.connection], row_) = CCfSREF::AdoptRef(ref).Detach();
    Cell<std::uint32_t>(data_[TColumns::kCommon.code], row_) = code;
    if constexpr (requires { columns_.WriteDetails(entry, data_, row_); }) {
      if (!RuntimeFailed(code)) columns_.WriteDetails(entry, data_, row_);
    }
    ++row_;
  }

  // An SREF holding the reference (the null REF when there is none) and the code.
  void WriteCommon(const CCfREF& ref, std::uint32_t code) {
    Cell<SREF>(data_[TColumns::kCommon.connection], row_) = CCfSREF(ref.Get()).Detach();
    Cell<std::uint32_t>(data_[TColumns::kCommon.code], row_) = code;
  }

  void WriteName(const CCfREF& ref) {
    const auto found = FindName(ref);
    if (found == names_.end() && !TColumns::kCommon.emptyNameWhenUnknown) return;
    const CCfString name = found == names_.end() ? CCfString() : found->second;
    Cell<CFSTR>(data_[TColumns::kCommon.name], row_) = name.CopyOut();
  }

  // The runtime answers in request order, and a request often names its connections in the
  // names map's own order: the entry after the one found last is tried first.
  NamesMap::const_iterator FindName(const CCfREF& ref) {
    if (nextName_ != names_.end() && !(ref < nextName_->first) && !(nextName_->first < ref)) return nextName_++;
    const auto found = names_.find(ref);
    nextName_ = found == names_.end() ? found : std::next(found);
    return found;
  }

  const TColumns& columns_;
  const NamesMap& names_;
  NamesMap::const_iterator nextName_ = names_.begin();
  const ColumnData<TColumns::kCount>& data_;
  const std::uint32_t listRows_;  // rows announced by the lists' entry counts
  const std::uint32_t rows_;      // all rows: those and the unresolved names
  std::uint32_t row_ = 0;
};

// Writes the rows while it holds access to every column and returns how many it wrote;
// without access no row is written, and the columns are left as they are (rows given back).
template <class TEntry, class TColumns>
std::uint32_t WriteRows(std::array<CCfSafeArray, TColumns::kCount>& arrays, const ReplyLists<TEntry>& lists,
                        const NamesMap& names, const UnresolvedNamesMap& unresolved, const TColumns& columns,
                        std::uint32_t listRows, std::uint32_t rows) {
  const CColumnAccess<TColumns::kCount> access(arrays);
  if (access.Data() == nullptr) return rows;
  CRowWriter<TEntry, TColumns> writer(columns, names, *access.Data(), listRows, rows);
  for (const CCfPtr<Hmi::IHmiCollection<TEntry>>& list : lists) writer.WriteList(*list.get());
  writer.WriteUnresolved(unresolved);
  return writer.Written();
}

}  // namespace ReplyWalkDetail

// The reply's columns, in creation order. When a column cannot be created or gives no data
// pointer, no row is written and the columns come back as they are.
template <class TEntry, class TColumns>
std::array<CCfSafeArray, TColumns::kCount> WalkReplyLists(const ReplyLists<TEntry>& lists, const NamesMap& names,
                                                          const UnresolvedNamesMap& unresolved,
                                                          const TColumns& columns) {
  std::uint32_t listRows = 0;
  for (const CCfPtr<Hmi::IHmiCollection<TEntry>>& list : lists) listRows += list->Count();
  const std::uint32_t rows = listRows + static_cast<std::uint32_t>(unresolved.size());

  std::array<CCfSafeArray, TColumns::kCount> arrays;
  for (std::size_t k = 0; k < TColumns::kCount; ++k) {
    arrays[k] = CCfSafeArray(TColumns::kElementTypes[k], 1, rows, 0);
  }
  // No row that the runtime did not answer: columns of unwritten rows are cut off, all alike.
  const std::uint32_t written = ReplyWalkDetail::WriteRows(arrays, lists, names, unresolved, columns, listRows, rows);
  if (written < rows) {
    for (CCfSafeArray& column : arrays) column.KeepFirst(written);
  }
  return arrays;
}

}  // namespace HmiGfx
