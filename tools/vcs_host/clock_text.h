// Wall-clock times and durations as the host prints them: local time with milliseconds for
// people ("14:03:07.412"), ISO-8601 with the local offset for JSON
// ("2026-12-24T14:03:07.412+01:00"), and durations in milliseconds.
#pragma once

#include <chrono>
#include <string>

namespace vcs_host {

std::string LocalTimeText(std::chrono::system_clock::time_point time);
std::string IsoTimeText(std::chrono::system_clock::time_point time);
// "0.412 ms", "12 ms", "1530 ms": three significant places below 10 ms, whole ms above.
std::string DurationText(std::chrono::microseconds duration);
double DurationMs(std::chrono::microseconds duration);

}  // namespace vcs_host
