/*
 * Keeps one atomic counter per LiveKind, which CLiveObject raises and lowers.
 */
#include "module/live_objects.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace HmiGfx {
namespace {
// kCount sizes the array, so it must stay last in LiveKind.
std::array<std::atomic<std::uint32_t>, static_cast<std::size_t>(LiveKind::kCount)> g_live{};
}  // namespace

// Relaxed suffices: the count publishes no other data.
void ObjectMade(LiveKind kind) { g_live[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed); }
void ObjectGone(LiveKind kind) { g_live[static_cast<std::size_t>(kind)].fetch_sub(1, std::memory_order_relaxed); }
std::uint32_t LiveObjects(LiveKind kind) { return g_live[static_cast<std::size_t>(kind)].load(); }

}  // namespace HmiGfx
