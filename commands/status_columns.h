// The columns of the status reply: per row the connection, its status value (for a success
// code), its code and its name (left unwritten when the names map lacks it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "commands/reply_walk.h"

namespace HmiGfx {

struct StatusColumns {
  static constexpr std::size_t kCount = 4;
  static constexpr std::array<CFVARTYPE, kCount> kElementTypes{CF_VT_SREF, CF_VT_VARIANT, CF_VT_UINT32,
                                                               CF_VT_STRING};
  static constexpr CommonColumns kCommon{.connection = 0, .name = 3, .code = 2, .emptyNameWhenUnknown = false};
  // Completion order: connections, names, status values, codes.
  static constexpr std::array<std::size_t, kCount> kVariantOrder{0, 3, 1, 2};
  static constexpr std::size_t kStatusColumn = 1;
  static constexpr std::uint32_t kStatusElement = 0x80115;

  // The value of the status element, converted; the element stays empty when there is none.
  void WriteDetails(Hmi::IConnectionValue& entry, const ColumnData<kCount>& data, std::uint32_t row) const;
};

}  // namespace HmiGfx
