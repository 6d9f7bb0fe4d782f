// CGrowingColumns: the columns of one answer (one-dimensional arrays, lower bound 0), sized by
// the rows actually written rather than by what the runtime announced. A count the runtime
// announces is trusted up to kRowsTrustedAtOnce; beyond that, and whenever the rows outgrow
// the room, the columns grow (doubling), so that a runtime that claims more entries than it
// delivers costs no more than a bounded first guess, and one that claims fewer loses no row.
// Finish cuts the columns to the rows written. Data pointers are valid until the next Reserve.
// Used on one thread, by one answer.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "values/cf_safe_array.h"
#include "values/cf_safe_array_access.h"

namespace HmiGfx {

// Rows made room for before a walk on the runtime's word alone (a few MB for the widest answer).
inline constexpr std::uint32_t kRowsTrustedAtOnce = 1u << 16;
// The most rows an answer may have: indexes of a column are 32-bit signed, from 0.
inline constexpr std::uint32_t kMostRows = 0x7FFFFFFFu;

template <std::size_t kCount>
class CGrowingColumns {
 public:
  // Room for min(announcedRows, kRowsTrustedAtOnce) + furtherRows rows; Ok() tells whether
  // the columns were made.
  CGrowingColumns(const std::array<CFVARTYPE, kCount>& elementTypes, std::uint64_t announcedRows,
                  std::uint64_t furtherRows)
      : elementTypes_(elementTypes) {
    const std::uint64_t first = std::min<std::uint64_t>(announcedRows, kRowsTrustedAtOnce) + furtherRows;
    ok_ = first <= kMostRows && Make(static_cast<std::uint32_t>(first));
  }
  CGrowingColumns(const CGrowingColumns&) = delete;
  CGrowingColumns& operator=(const CGrowingColumns&) = delete;

  // False once a column could not be made or the rows would pass kMostRows.
  bool Ok() const { return ok_; }

  // Room for at least rows rows (growing by doubling); false, and not Ok, when there cannot be.
  bool Reserve(std::uint64_t rows) {
    if (!ok_) return false;
    if (rows <= room_) return true;
    if (rows > kMostRows) return ok_ = false;
    const std::uint64_t doubled = std::max<std::uint64_t>(rows, 2 * std::uint64_t{room_} + 16);
    return ok_ = Regrow(static_cast<std::uint32_t>(std::min<std::uint64_t>(doubled, kMostRows)));
  }

  // The storage of column k; valid until the next Reserve, while Ok.
  void* Column(std::size_t k) const { return data_[k]; }
  const std::array<void*, kCount>& Data() const { return data_; }

  // Ends the access and cuts every column to rows (at most the room); false, and not Ok, when
  // a column cannot be cut. The columns then belong to the caller (Take).
  bool Finish(std::uint32_t rows) {
    Unaccess();
    if (!ok_) return false;
    if (rows == room_) return true;  // the columns are that long already (the usual answer)
    for (CCfSafeArray& column : columns_) {
      if (!column.KeepFirst(rows)) return ok_ = false;
    }
    return true;
  }

  std::array<CCfSafeArray, kCount> Take() {
    Unaccess();
    return std::move(columns_);
  }

 private:
  bool Make(std::uint32_t rows) {
    for (std::size_t k = 0; k < kCount; ++k) {
      columns_[k] = CCfSafeArray(elementTypes_[k], 1, rows, 0);
      if (columns_[k].IsEmpty()) return false;
    }
    room_ = rows;
    return Access();
  }

  // The written rows move over into longer columns.
  bool Regrow(std::uint32_t rows) {
    Unaccess();
    for (CCfSafeArray& column : columns_) {
      if (!column.Resize(rows)) return false;
    }
    room_ = rows;
    return Access();
  }

  bool Access() {
    for (std::size_t k = 0; k < kCount; ++k) {
      access_[k].emplace(columns_[k]);
      data_[k] = access_[k]->Data();
      // Columns without rows need no storage.
      if (data_[k] == nullptr && room_ > 0) return false;
    }
    return true;
  }

  void Unaccess() {
    for (auto& access : access_) access.reset();
    data_.fill(nullptr);
  }

  const std::array<CFVARTYPE, kCount> elementTypes_;
  std::array<CCfSafeArray, kCount> columns_;
  // Declared after the columns, so that the access ends before a column goes.
  std::array<std::optional<CCfSafeArrayAccess<void>>, kCount> access_;
  std::array<void*, kCount> data_{};
  std::uint32_t room_ = 0;
  bool ok_ = false;
};

}  // namespace HmiGfx
