// The data block behind CCfString and CCfStringEx: one framework string and a count.
// Copies of a CCfString share one block, possibly from different threads, so the count is
// atomic; whichever holder drops it to 0 destroys the string and frees the block. The string
// is never changed once the block is shared: changing the text means making a new block.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/cf_types.h"

namespace HmiGfx {

struct CCfStringDataBlock {
  CFSTR text = nullptr;
  std::atomic<std::uint32_t> count{1};
};

namespace StringDataBlock {

// A new block owning text (which may be null), count 1; null when memory is short, and then
// text is destroyed so that it does not leak.
CCfStringDataBlock* Adopt(CFSTR text);
// A new block with a framework copy of text; null text or a failed copy gives null.
CCfStringDataBlock* CopyOf(CFSTR text);
// A new block with a framework string made from wide text; null text gives null.
CCfStringDataBlock* FromWide(const wchar_t* text);
void AddRef(CCfStringDataBlock* block);  // null: nothing
void Release(CCfStringDataBlock* block);  // null: nothing
inline CFSTR TextOf(const CCfStringDataBlock* block) { return block == nullptr ? nullptr : block->text; }

}  // namespace StringDataBlock
}  // namespace HmiGfx
