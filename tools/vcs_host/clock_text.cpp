/*
 * Formats points in time and durations as text. Both time formats rely on Split for the local
 * calendar fields and the milliseconds left over, while the duration functions work on
 * microseconds alone.
 */
#include "tools/vcs_host/clock_text.h"

#include <cstdio>
#include <ctime>

namespace vcs_host {

namespace {

struct LocalParts {
  std::tm tm{};
  int milliseconds = 0;
};

LocalParts Split(std::chrono::system_clock::time_point time) {
  LocalParts parts;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
#ifdef _WIN32
  // The two platforms take these arguments in opposite order. Both fill a struct of the caller
  // instead of the shared one that localtime uses, so threads do not overwrite each other's
  // result.
  localtime_s(&parts.tm, &seconds);
#else
  localtime_r(&seconds, &parts.tm);
#endif
  const auto sinceSecond = time - std::chrono::system_clock::from_time_t(seconds);
  parts.milliseconds = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count());
  if (parts.milliseconds < 0) parts.milliseconds = 0;  // before 1970 to_time_t may round up
  return parts;
}

}  // namespace

std::string LocalTimeText(std::chrono::system_clock::time_point time) {
  const LocalParts parts = Split(time);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", parts.tm.tm_hour, parts.tm.tm_min, parts.tm.tm_sec,
                parts.milliseconds);
  return text;
}

std::string IsoTimeText(std::chrono::system_clock::time_point time) {
  const LocalParts parts = Split(time);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &parts.tm);
  char offset[8];
  std::strftime(offset, sizeof offset, "%z", &parts.tm);  // "+0100"
  // "+0100" is cut after three characters into "+01" and "00" and joined as "+01:00".
  const std::string zone = std::string(offset).size() == 5 ? std::string(offset, 3) + ":" + (offset + 3) : "Z";
  char text[64];
  std::snprintf(text, sizeof text, "%s.%03d%s", date, parts.milliseconds, zone.c_str());
  return text;
}

double DurationMs(std::chrono::microseconds duration) { return static_cast<double>(duration.count()) / 1000.0; }

// From 10 ms on, the division drops the fraction: 12900 microseconds give "12 ms". Below that, 412
// give "0.412 ms".
std::string DurationText(std::chrono::microseconds duration) {
  char text[32];
  if (duration < std::chrono::milliseconds(10)) {
    std::snprintf(text, sizeof text, "%.3g ms", DurationMs(duration));
  } else {
    std::snprintf(text, sizeof text, "%lld ms", static_cast<long long>(duration.count() / 1000));
  }
  return text;
}

}  // namespace vcs_host
