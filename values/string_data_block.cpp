/*
 * Wraps framework strings in counted blocks: CopyOf and FromWide first obtain a new string, then
 * Adopt gives it a block whose initial reference the caller gives up through Release.
 */
#include "values/string_data_block.h"

#include <new>

#include "host/cf_core.h"
#include "module/allocation.h"

namespace HmiGfx::StringDataBlock {

CCfStringDataBlock* Adopt(CFSTR text) {
  auto* block = NewObject<CCfStringDataBlock>();
  if (block == nullptr) {
    CfDestroyString(text);
    return nullptr;
  }
  block->text = text;
  return block;
}

CCfStringDataBlock* CopyOf(CFSTR text) {
  if (text == nullptr) return nullptr;
  CFSTR copy = nullptr;
  if (CF_FAILED(CfCopyString(text, &copy)) || copy == nullptr) return nullptr;
  return Adopt(copy);
}

CCfStringDataBlock* FromWide(const wchar_t* text) {
  if (text == nullptr) return nullptr;
  CFSTR made = nullptr;
  if (CF_FAILED(CfCreateString(text, &made)) || made == nullptr) return nullptr;
  return Adopt(made);
}

void AddRef(CCfStringDataBlock* block) {
  // The caller must already hold a reference, or the block could be freed before the increment.
  if (block != nullptr) ++block->count;
}

void Release(CCfStringDataBlock* block) {
  // Decrement and test use one atomic result: from 2, two threads get 1 and 0, so one frees.
  if (block == nullptr || --block->count != 0) return;
  if (block->text != nullptr) CfDestroyString(block->text);
  delete block;
}

}  // namespace HmiGfx::StringDataBlock
