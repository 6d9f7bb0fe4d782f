/*
 * Converts through localtime_s, which fills the caller's own tm and not a shared static one.
 */
#include "platform/os/local_time.h"

namespace vcs_os {

std::tm LocalTime(std::time_t seconds) {
  std::tm local{};
  localtime_s(&local, &seconds);
  return local;
}

}  // namespace vcs_os
