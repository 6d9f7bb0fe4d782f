/*
 * Builds the text of one trace message: TraceLine puts the local time and the calling thread's id
 * before the tag that MaskTag derives from the mask, so it has to run on the thread that wrote the
 * message.
 */
#include "platform/trace/trace_line.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/os/local_time.h"
#include "platform/os/thread_identity.h"
#include "platform/trace/flag_registry.h"

namespace trace_standin {

namespace {

// Bit 3 lies in neither this mask nor kFlagBits, so it never shows in a tag.
constexpr std::uint32_t kLevelBits = 0x7;
constexpr std::uint32_t kFlagBits = 0xFFFFFFF0u;

std::string LocalTimeWithMilliseconds() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::tm local = vcs_os::LocalTime(seconds);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return text;
}

}  // namespace

std::string MaskTag(std::uint32_t mask) {
  const auto names = FlagRegistry::Instance().NamesIn(mask & kFlagBits);
  // Names win over the level: mask 0x12 becomes L2 only when no name comes back for 0x10.
  if (names.empty()) return "L" + std::to_string(mask & kLevelBits);
  std::string tag;
  for (const auto& name : names) tag += (tag.empty() ? "" : "|") + name;
  return tag;
}

std::string TraceLine(std::uint32_t mask, const std::string& text) {
  return LocalTimeWithMilliseconds() + " [" + std::to_string(vcs_os::CurrentThreadId()) + "] " + MaskTag(mask) + " " +
         text + "\n";
}

}  // namespace trace_standin
