/*
 * Turns the text of an environment variable into one process-wide limit, held in an atomic that
 * each read of the environment overwrites.
 */
#include "module/wait_limit.h"

#include <atomic>
#include <cstdlib>

#include "host/norv_foundation.h"

namespace HmiGfx {
namespace {

constexpr const char* kVariable = "VCS_WAIT_LIMIT_MS";
constexpr std::uint64_t kLargestFiniteWait = NORV_INFINITE - 1;

std::atomic<std::uint32_t> g_waitLimit{NORV_INFINITE};

}  // namespace

std::uint32_t WaitLimitMs() { return g_waitLimit.load(std::memory_order_relaxed); }

void ReadWaitLimitFromEnvironment() {
  g_waitLimit.store(ParseWaitLimit(std::getenv(kVariable)), std::memory_order_relaxed);
}

std::uint32_t ParseWaitLimit(const char* text) {
  if (text == nullptr || *text == '\0') return NORV_INFINITE;
  std::uint64_t value = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return NORV_INFINITE;
    value = value * 10 + static_cast<std::uint64_t>(*digit - '0');
    // Clamping after each digit keeps the 64-bit value from overflowing however long the text is.
    // The loop still runs on, so a later non-digit gives no limit.
    if (value > kLargestFiniteWait) value = kLargestFiniteWait;
  }
  return value == 0 ? NORV_INFINITE : static_cast<std::uint32_t>(value);
}

}  // namespace HmiGfx
