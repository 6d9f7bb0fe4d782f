/*
 * Turns a framework string into a UTF-8 thread name of limited size and hands such a name to the
 * system for the calling thread.
 */
#include "platform/framework_core/thread_name.h"

#include "platform/framework_core/string_storage.h"
#include "platform/framework_core/utf8_encoding.h"
#include "platform/os/thread_identity.h"

namespace cf_core_standin {
namespace {

constexpr std::size_t kMaxNameBytes = 15;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string SystemThreadName(CFSTR name) {
  auto text = EncodeUtf8(StringView(name));
  if (!text) return {};
  if (text->size() > kMaxNameBytes) {
    // The byte at end is the first one dropped; if it continues a character, the cut moves back to
    // that character's lead byte. With 14 letters and then a two-byte character, end goes from 15
    // to 14.
    std::size_t end = kMaxNameBytes;
    while (end > 0 && IsContinuationByte((*text)[end])) --end;
    text->resize(end);
  }
  return *text;
}

void NameCurrentThread(const std::string& systemName) {
  vcs_os::SetCurrentThreadName(systemName);
}

}  // namespace cf_core_standin
