/*
 * Replaces the global operator new and delete and, while counting is on, stores the call stack of
 * each recorded allocation in a fixed table. Recording saves raw addresses only; Classify and
 * DumpFrames turn them into library names afterwards. StartCounting has to come first, as it makes
 * the table and rewinds it, and the results are read after StopCounting. They stay readable until
 * the next start.
 */
#include "bench/checks/counting_allocator.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <cstdio>
#include <set>

namespace alloc_check {

namespace {

// The first three frames belong to the allocator itself, which leaves up to nine callers to
// search.
constexpr int kDepth = 12;
// Room for 1,048,576 stacks; allocations beyond that still succeed but are not recorded.
constexpr std::size_t kCapacity = 1u << 20;

struct Stack {
  std::array<void*, kDepth> frames;
  int depth;
};

std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_next{0};
Stack* g_stacks = nullptr;  // kCapacity stacks, made before counting starts

thread_local bool t_inside = false;  // backtrace itself may allocate once per thread

void Record() {
  if (!g_counting.load(std::memory_order_relaxed) || t_inside) return;
  // An operator new called from within backtrace comes back to Record; the flag makes it return at
  // once instead of recursing.
  t_inside = true;
  // Each thread gets a slot of its own without a lock. The index runs on past the capacity, which
  // is why the readers clamp it.
  const std::size_t index = g_next.fetch_add(1, std::memory_order_relaxed);
  if (index < kCapacity) {
    Stack& stack = g_stacks[index];
    stack.depth = backtrace(stack.frames.data(), kDepth);
  }
  t_inside = false;
}

void* Allocate(std::size_t size) {
  Record();
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateNoThrow(std::size_t size) noexcept {
  Record();
  return std::malloc(size == 0 ? 1 : size);
}

// Cuts a path down to the bare library name: "/x/libhmi_trace.so.1" becomes "hmi_trace". A file
// name without ".so" counts as the program, an address that cannot be resolved as "?".
std::string LibraryOf(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "?";
  std::string name = info.dli_fname;
  name = name.substr(name.find_last_of('/') + 1);
  const std::size_t so = name.find(".so");
  if (so == std::string::npos) return "program";
  name = name.substr(0, so);
  if (name.rfind("lib", 0) == 0) name = name.substr(3);
  return name;
}

// Includes "?", so the search passes over unresolved frames and goes on outwards.
bool IsSystem(const std::string& library) {
  return library == "stdc++" || library == "c" || library == "gcc_s" || library == "?";
}

bool IsService(const std::string& library) {
  static const std::set<std::string> services = {"cf_core", "hmi_runtime", "vant_toolkit", "norv_foundation",
                                                 "hmi_trace"};
  return services.count(library) != 0;
}

// Frame 0 is Record, 1 the allocation function, 2 operator new: the callers start behind.
template <class TAccept>
std::map<std::string, std::uint64_t> Classify(TAccept accept) {
  std::map<std::string, std::uint64_t> layers;
  const std::size_t count = std::min(g_next.load(), kCapacity);
  for (std::size_t i = 0; i < count; ++i) {
    const Stack& stack = g_stacks[i];
    // Stays "?" when no stored frame is accepted, so the allocation is still counted.
    std::string layer = "?";
    for (int f = 3; f < stack.depth; ++f) {
      const std::string library = LibraryOf(stack.frames[static_cast<std::size_t>(f)]);
      if (accept(library)) {
        layer = library;
        break;
      }
    }
    ++layers[layer];
  }
  return layers;
}

}  // namespace

void DumpFrames(const char* library, std::FILE* out) {
  const std::size_t count = std::min(g_next.load(), kCapacity);
  for (std::size_t i = 0; i < count; ++i) {
    const Stack& stack = g_stacks[i];
    for (int f = 3; f < stack.depth; ++f) {
      void* frame = stack.frames[static_cast<std::size_t>(f)];
      const std::string name = LibraryOf(frame);
      if (IsSystem(name) || IsService(name)) continue;
      if (name == library) {
        Dl_info info{};
        dladdr(frame, &info);
        // A return address points behind its call; one less falls inside the call instruction, so
        // the lookup finds the calling line. A frame 0x1235 above the load base prints 1234.
        std::fprintf(out, "%lx\n", static_cast<unsigned long>(static_cast<char*>(frame) - static_cast<char*>(info.dli_fbase) - 1));
      }
      // Only the innermost frame that is neither system nor service decides; if it lies in another
      // library, the allocation prints nothing.
      break;
    }
  }
}

void StartCounting() {
  // Made once and reused by later spans, with calloc so that it does not pass through the counted
  // operators.
  if (g_stacks == nullptr) g_stacks = static_cast<Stack*>(std::calloc(kCapacity, sizeof(Stack)));
  void* warm[2];
  backtrace(warm, 2);  // loads the unwinder before counting
  // Rewinds before the flag goes up, so the first recorded stack lands in slot 0.
  g_next.store(0);
  g_counting.store(true);
}

// Requests should have ended by now: a thread already past the test in Record may still be filling
// its slot.
void StopCounting() { g_counting.store(false); }

// An allocation that hmi_runtime makes for sim_runtime counts under sim_runtime here, but under
// hmi_runtime in DirectLayers.
std::map<std::string, std::uint64_t> Layers() {
  return Classify([](const std::string& library) { return !IsSystem(library) && !IsService(library); });
}

std::map<std::string, std::uint64_t> DirectLayers() {
  return Classify([](const std::string& library) { return !IsSystem(library); });
}

}  // namespace alloc_check

// These forms belong together: memory comes from malloc, so each delete must hand it to free.
void* operator new(std::size_t size) { return alloc_check::Allocate(size); }
void* operator new[](std::size_t size) { return alloc_check::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return alloc_check::AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return alloc_check::AllocateNoThrow(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
