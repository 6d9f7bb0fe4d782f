/*
 * Returns a list whose entries are all false, whether or not the environment variable is set to 1.
 */
#include "fuzz/support/held_back.h"

#include <cstdlib>
#include <cstring>

namespace fuzz_support {

HeldBack CurrentlyHeldBack() {
  const char* all = std::getenv("VCS_RELIABILITY_ALL");
  if (all != nullptr && std::strcmp(all, "1") == 0) return HeldBack{false, false, false, false, false};
  return HeldBack{false, false, false, false, false};
}

}  // namespace fuzz_support
