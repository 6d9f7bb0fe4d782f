// Calendar time in the local time zone, safe on any thread.
#pragma once

#include <ctime>

namespace vcs_os {

std::tm LocalTime(std::time_t seconds);

}  // namespace vcs_os
