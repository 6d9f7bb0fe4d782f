#include "platform/trace/settings_word.h"

#include <atomic>

namespace trace_standin {

namespace {
// Constant-initialised, so it exists before any static initializer of any library runs.
alignas(std::atomic_ref<std::uint32_t>::required_alignment) std::uint32_t g_settings = 0;
}  // namespace

std::uint32_t* SettingsWord() { return &g_settings; }

void StoreSettings(std::uint32_t settings) {
  std::atomic_ref<std::uint32_t>(g_settings).store(settings, std::memory_order_relaxed);
}

std::uint32_t LoadSettings() { return std::atomic_ref<std::uint32_t>(g_settings).load(std::memory_order_relaxed); }

}  // namespace trace_standin
