/*
 * Keeps one atomic counter per kind of value, raised and lowered by the code that makes and frees
 * them and read through one function per kind.
 */
#include "platform/framework_core/live_counts.h"

#include <atomic>

#include "platform/framework_core/framework_core_control.h"

namespace cf_core_standin {
namespace {

// Relaxed: the counts are statistics; a test reads them after joining its own threads.
std::atomic<std::uint32_t> gLive[static_cast<int>(LiveKind::kCount)];

std::uint32_t Live(LiveKind kind) { return gLive[static_cast<int>(kind)].load(std::memory_order_relaxed); }

}  // namespace

// The kind is used directly as the array index. kCount only sizes the array, so new kinds go
// before it and it must not be passed here.
void CountCreated(LiveKind kind) { gLive[static_cast<int>(kind)].fetch_add(1, std::memory_order_relaxed); }
void CountDestroyed(LiveKind kind) { gLive[static_cast<int>(kind)].fetch_sub(1, std::memory_order_relaxed); }

std::uint32_t LiveStrings() { return Live(LiveKind::kString); }
std::uint32_t LiveRefs() { return Live(LiveKind::kRef); }
std::uint32_t LiveSrefs() { return Live(LiveKind::kSref); }
std::uint32_t LiveArrays() { return Live(LiveKind::kArray); }
std::uint32_t LiveThreadObjects() { return Live(LiveKind::kThreadObject); }

}  // namespace cf_core_standin
