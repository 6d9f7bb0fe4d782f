/*
 * Allocates, measures and frees wide strings whose handle points at the characters, just behind a
 * hidden header. NewString builds on AllocateString, while StoredLength and FreeString step back
 * from the handle to the header, so a non-null handle must come from here. Allocations and frees
 * are also counted.
 */
#include "platform/framework_core/string_storage.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/framework_core/live_counts.h"

namespace cf_core_standin {
namespace {

// Eight bytes, so that the characters behind it stay aligned for any wchar_t size.
struct alignas(8) StringHeader {
  std::uint32_t length;
};
static_assert(sizeof(StringHeader) == 8);

StringHeader* HeaderOf(CFSTR text) {
  return reinterpret_cast<StringHeader*>(reinterpret_cast<std::byte*>(text) - sizeof(StringHeader));
}

}  // namespace

CFSTR AllocateString(std::uint32_t length) {
  // Three characters with a 4-byte wchar_t take 8 + (3 + 1) * 4 = 24 bytes.
  const std::size_t bytes = sizeof(StringHeader) + (static_cast<std::size_t>(length) + 1) * sizeof(wchar_t);
  void* block = ::operator new(bytes, std::nothrow);
  if (block == nullptr) return nullptr;
  // Zeroing the block also writes the terminator, which NewString relies on because it copies only
  // the characters.
  std::memset(block, 0, bytes);
  auto* header = static_cast<StringHeader*>(block);
  header->length = length;
  CountCreated(LiveKind::kString);
  return reinterpret_cast<CFSTR>(header + 1);
}

CFSTR NewString(std::wstring_view text) {
  if (text.size() >= 0xFFFFFFFFu) return nullptr;
  CFSTR result = AllocateString(static_cast<std::uint32_t>(text.size()));
  if (result != nullptr && !text.empty()) std::memcpy(result, text.data(), text.size() * sizeof(wchar_t));
  return result;
}

void FreeString(CFSTR text) {
  if (text == nullptr) return;
  ::operator delete(HeaderOf(text));
  CountDestroyed(LiveKind::kString);
}

std::uint32_t StoredLength(CFSTR text) { return text == nullptr ? 0 : HeaderOf(text)->length; }

std::wstring_view StringView(CFSTR text) { return {text == nullptr ? L"" : text, StoredLength(text)}; }

}  // namespace cf_core_standin
