/*
 * Reads the environment switch once, on first use, and keeps the answer; Log prints to stderr when
 * it was exactly "1".
 */
#include "fuzz/support/verbose_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz_support {

bool Verbose() {
  static const bool verbose = [] {
    const char* value = std::getenv("VCS_FUZZ_VERBOSE");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return verbose;
}

void Log(const std::string& line) {
  if (Verbose()) std::fprintf(stderr, "  %s\n", line.c_str());
}

}  // namespace fuzz_support
