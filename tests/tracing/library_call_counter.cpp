/*
 * Replaces the program's global new and delete, and tallies allocations and other reported calls
 * on a thread while a LibraryCallCounter made there is alive. The constructor clears the tallies
 * and switches counting on, and the destructor switches it off. Switch and tallies are
 * thread-local, so no lock is needed. Counters on one thread do not nest: an inner one clears the
 * tallies and its end stops the counting.
 */
#include "tests/tracing/library_call_counter.h"

#include <cstdlib>
#include <new>

namespace HmiGfx::Testing {

namespace {

thread_local bool t_counting = false;
thread_local LibraryCalls t_calls;

void* Allocate(std::size_t size) {
  CountLibraryCall(&LibraryCalls::allocations);
  // malloc(0) may return null, which operator new would take for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void CountLibraryCall(std::uint32_t LibraryCalls::*counter) {
  if (t_counting) ++(t_calls.*counter);
}

LibraryCallCounter::LibraryCallCounter() {
  t_calls = LibraryCalls{};
  t_counting = true;
}

LibraryCallCounter::~LibraryCallCounter() { t_counting = false; }

// Reads the calling thread's tallies, so call it on the thread that made the counter.
LibraryCalls LibraryCallCounter::Calls() const { return t_calls; }

}  // namespace HmiGfx::Testing

// Plain and non-throwing new and their deletes, so that every pair stays matched.
void* operator new(std::size_t size) {
  if (void* p = HmiGfx::Testing::Allocate(size)) return p;
  throw std::bad_alloc();
}
// Goes through the plain form, so an array counts as one allocation.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return HmiGfx::Testing::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return HmiGfx::Testing::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
