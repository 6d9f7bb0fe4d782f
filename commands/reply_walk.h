// The one walk over the runtime's answer lists that every reply builder uses. It writes row i
// of the reply's columns (one-dimensional arrays with lower bound 0) in place through their
// data pointers: first one row per list entry, in list order and from begin to end (the end
// asked for once per list: a list does not change while it is walked), then one row per
// unresolved name in key order. The entry counts the lists announce are only a first guess of
// the size (CGrowingColumns): the rows are what the walks yield, however many the lists
// claimed, and no sum of counts can wrap. A list that cannot be walked to its end (no
// iterator, or no entry before the end) and a column that cannot be made fail the whole
// answer: no rows then, never rows that were not written. Runs on the thread of the command,
// after the reply sink's wait, while the command still holds the lists.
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
#include "commands/growing_columns.h"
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

// Visits the entries of a runtime list from begin to end. A visit that returns false stops
// the walk; one that returns nothing sees every entry. True when the walk reached the list's
// end (also when a visit stopped it); false when the list gave no iterator, or no entry before
// its end.
template <class TEntry, class TVisit>
bool ForEachEntry(Hmi::IHmiCollection<TEntry>& list, TVisit visit) {
  using Position = ReplyWalkDetail::CIterator<TEntry>;
  const Position end(list.End());
  if (!end) return false;
  Position position(list.Begin());
  if (!position) return false;
  for (; !position->IsEqual(*end); position->Advance()) {
    TEntry* entry = position->Current();
    if (entry == nullptr) return false;
    if constexpr (std::is_void_v<std::invoke_result_t<TVisit&, TEntry&>>) {
      visit(*entry);
    } else if (!visit(*entry)) {
      return true;
    }
  }
  return true;
}

namespace ReplyWalkDetail {

template <class TEntry, class TColumns>
class CRowWriter {
 public:
  using Columns = CGrowingColumns<TColumns::kCount>;

  CRowWriter(const TColumns& columns, const NamesMap& names, Columns& cells)
      : columns_(columns), names_(names), cells_(cells) {}

  // False when the list cannot be walked to its end or its rows find no room.
  bool WriteList(Hmi::IHmiCollection<TEntry>& list) {
    bool room = true;
    const bool walked = ForEachEntry(list, [this, &room](TEntry& entry) {
      room = cells_.Reserve(std::uint64_t{row_} + 1);
      if (room) WriteEntry(entry);
      return room;
    });
    return walked && room;
  }

  bool WriteUnresolved(const UnresolvedNamesMap& unresolved) {
    if (!cells_.Reserve(std::uint64_t{row_} + unresolved.size())) return false;
    for (const auto& [name, ref] : unresolved) {
      WriteCommon(ref, kResultNotFound);
      Cell<CFSTR>(cells_.Column(TColumns::kCommon.name), row_) = name.CopyOut();
      ++row_;
    }
    return true;
  }

  std::uint32_t Written() const { return row_; }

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
    Cell<SREF>(cells_.Column(TColumns::kCommon.connection), row_) = CCfSREF::AdoptRef(ref).Detach();
    Cell<std::uint32_t>(cells_.Column(TColumns::kCommon.code), row_) = code;
    if constexpr (requires { columns_.WriteDetails(entry, cells_.Data(), row_); }) {
      if (!RuntimeFailed(code)) columns_.WriteDetails(entry, cells_.Data(), row_);
    }
    ++row_;
  }

  // An SREF holding the reference (the null REF when there is none) and the code.
  void WriteCommon(const CCfREF& ref, std::uint32_t code) {
    Cell<SREF>(cells_.Column(TColumns::kCommon.connection), row_) = CCfSREF(ref.Get()).Detach();
    Cell<std::uint32_t>(cells_.Column(TColumns::kCommon.code), row_) = code;
  }

  void WriteName(const CCfREF& ref) {
    const auto found = FindName(ref);
    if (found == names_.end() && !TColumns::kCommon.emptyNameWhenUnknown) return;
    const CCfString name = found == names_.end() ? CCfString() : found->second;
    Cell<CFSTR>(cells_.Column(TColumns::kCommon.name), row_) = name.CopyOut();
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
  Columns& cells_;
  std::uint32_t row_ = 0;
};

}  // namespace ReplyWalkDetail

// The reply's columns, in creation order, through columns; CF_S_OK, or the failure of the
// answer: CF_R_FAIL when a list cannot be walked to its end, CF_R_OUT_OF_MEMORY when a column
// cannot be made (or the rows would not fit one). On failure the columns are empty.
template <class TEntry, class TColumns>
CFRESULT WalkReplyLists(const ReplyLists<TEntry>& lists, const NamesMap& names, const UnresolvedNamesMap& unresolved,
                        const TColumns& columns, std::array<CCfSafeArray, TColumns::kCount>& out) {
  std::uint64_t announced = 0;  // a sum that cannot wrap: 2^32 lists of at most 2^32 - 1 entries
  for (const CCfPtr<Hmi::IHmiCollection<TEntry>>& list : lists) announced += list->Count();
  CGrowingColumns<TColumns::kCount> cells(TColumns::kElementTypes, announced, unresolved.size());
  ReplyWalkDetail::CRowWriter<TEntry, TColumns> writer(columns, names, cells);
  CFRESULT failure = CF_S_OK;
  for (const CCfPtr<Hmi::IHmiCollection<TEntry>>& list : lists) {
    if (!writer.WriteList(*list.get())) {
      failure = cells.Ok() ? CF_R_FAIL : CF_R_OUT_OF_MEMORY;
      break;
    }
  }
  if (failure == CF_S_OK && (!writer.WriteUnresolved(unresolved) || !cells.Finish(writer.Written()))) {
    failure = CF_R_OUT_OF_MEMORY;
  }
  std::array<CCfSafeArray, TColumns::kCount> taken = cells.Take();
  if (failure != CF_S_OK) return failure;
  out = std::move(taken);
  return CF_S_OK;
}

}  // namespace HmiGfx
