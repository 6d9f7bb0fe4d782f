/*
 * Offers an empty call site and one that tests a mask, which stays on its short path until SetMask
 * switches it on.
 */
#include "bench/floor_sites.h"

#include <atomic>

namespace bench_sites {

namespace {

std::atomic<std::uint32_t> g_mask{0};  // hidden: reached without a call or an indirection
std::atomic<std::uint64_t> g_hits{0};

[[gnu::noinline, gnu::cold]] void Hit() { g_hits.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

void EmptySite() {}

void MaskSite() {
  // Only bit 0x10 matters: 0x30 calls Hit, 0x0F does not.
  if ((g_mask.load(std::memory_order_relaxed) & 0x10u) != 0) [[unlikely]] Hit();
}

void SetMask(std::uint32_t mask) { g_mask.store(mask, std::memory_order_relaxed); }

std::uint64_t MaskSiteHits() { return g_hits.load(std::memory_order_relaxed); }

}  // namespace bench_sites
