// The columns of a reply built from error lists (mode, address and parameter changes): per
// row the connection, its code and its name (left unwritten when the names map lacks it).
#pragma once

#include <array>
#include <cstddef>

#include "commands/reply_walk.h"

namespace HmiGfx {

struct ErrorListColumns {
  static constexpr std::size_t kCount = 3;
  static constexpr std::array<CFVARTYPE, kCount> kElementTypes{CF_VT_SREF, CF_VT_UINT32, CF_VT_STRING};
  static constexpr CommonColumns kCommon{.connection = 0, .name = 2, .code = 1, .emptyNameWhenUnknown = false};
  // Completion order: connections, names, codes.
  static constexpr std::array<std::size_t, kCount> kVariantOrder{0, 2, 1};
};

using ErrorLists = ReplyLists<Hmi::IConnectionError>;

}  // namespace HmiGfx
