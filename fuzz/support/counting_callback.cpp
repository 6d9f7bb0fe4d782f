#include "fuzz/support/counting_callback.h"

#include <condition_variable>
#include <thread>

#include "host/cf_core.h"

namespace fuzz_support {

namespace {

std::atomic<std::int64_t> g_live{0};

// One mutex and condition for all callbacks, so that a waiter never touches a callback that
// another thread is just deleting (a waiter holds a reference of its own).
std::mutex& ChangeMutex() {
  static std::mutex mutex;
  return mutex;
}
std::condition_variable& Changed() {
  static std::condition_variable changed;
  return changed;
}

void Notify() {
  { std::lock_guard lock(ChangeMutex()); }
  Changed().notify_all();
}

}  // namespace

CountingCallback::CountingCallback() { ++g_live; }
CountingCallback::~CountingCallback() { --g_live; }

std::int64_t CountingCallback::Live() { return g_live.load(); }

std::uint32_t CountingCallback::AddRef() { return ++references_; }

std::uint32_t CountingCallback::Release() {
  const std::uint32_t left = --references_;
  Notify();
  if (left == 0) delete this;
  return left;
}

std::uint32_t CountingCallback::Strays(CallbackKind expected) const {
  std::uint32_t strays = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    if (i != static_cast<std::size_t>(expected)) strays += kinds_[i].load();
  }
  return strays;
}

std::chrono::microseconds CountingCallback::Latency() const { return std::chrono::microseconds(firstCallUs_.load()); }

bool CountingCallback::WaitForReferences(std::uint32_t references, std::chrono::milliseconds limit) const {
  std::unique_lock lock(ChangeMutex());
  return Changed().wait_for(lock, limit, [&] { return references_.load() == references; });
}

bool CountingCallback::WaitForCalls(std::uint32_t calls, std::chrono::milliseconds limit) const {
  std::unique_lock lock(ChangeMutex());
  return Changed().wait_for(lock, limit, [&] { return calls_.load() >= calls; });
}

// The variants belong to the module; a copy of each shows whether it is well formed.
CFRESULT CountingCallback::Receive(CallbackKind kind, std::initializer_list<CFVARIANT> variants) {
  const CFVARIANT& result = *variants.begin();
  // A status notification passes a type-4 0; completions and failure reports a type-8 code.
  const bool notification = kind == CallbackKind::kNotification && result.vt == CF_VT_INT32 && result.ulVal == 0;
  if (result.vt != CF_VT_UINT32 && !notification) ++badResults_;
  for (const CFVARIANT& variant : variants) {
    CFVARIANT copy;
    CfVariantInit(&copy);
    CfVariantCopy(&copy, &variant);
    CfVariantClear(&copy);
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
  std::int64_t none = -1;
  firstCallUs_.compare_exchange_strong(none, elapsed);
  ++kinds_[static_cast<std::size_t>(kind)];
  ++calls_;
  Notify();
  return answer_.load();
}

}  // namespace fuzz_support
