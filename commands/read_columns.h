// The columns of the read reply: per row the connection, its name (an empty string when the
// names map lacks it), its property keys and values (for a success code) and its code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "commands/reply_walk.h"

namespace HmiGfx {

struct ReadColumns {
  static constexpr std::size_t kCount = 5;
  static constexpr std::array<CFVARTYPE, kCount> kElementTypes{CF_VT_SREF, CF_VT_STRING, CF_VT_VARIANT,
                                                               CF_VT_VARIANT, CF_VT_UINT32};
  static constexpr CommonColumns kCommon{.connection = 0, .name = 1, .code = 4, .emptyNameWhenUnknown = true};
  // Completion order: connections, names, property keys, property values, codes.
  static constexpr std::array<std::size_t, kCount> kVariantOrder{0, 1, 2, 3, 4};
  static constexpr std::size_t kKeyColumn = 2;
  static constexpr std::size_t kValueColumn = 3;

  // Eight property keys (type 4) and their values, each set as an array of variants.
  void WriteDetails(Hmi::IConnectionValue& entry, const ColumnData<kCount>& data, std::uint32_t row) const;
};

}  // namespace HmiGfx
