// CHmiRuntime::GetInterface and the provider behind it. The provider is installed and
// removed by the simulated runtime or a test, on any thread; the mutex guards only the
// slot. A call in progress keeps its own copy of the provider, so removing the provider
// does not wait for calls already made.
#include <memory>
#include <mutex>

#include "host/hmi_runtime.h"
#include "platform/runtime/runtime_provider.h"

namespace hmi_standin {
namespace {

inline constexpr std::uint32_t kInvalidPointer = 0x80118006u;

struct ProviderSlot {
  std::mutex mutex;
  std::shared_ptr<const InterfaceProvider> provider;  // guarded by mutex
};

ProviderSlot& Slot() {
  static ProviderSlot slot;
  return slot;
}

std::shared_ptr<const InterfaceProvider> CurrentProvider() {
  std::lock_guard<std::mutex> lock(Slot().mutex);
  return Slot().provider;
}

}  // namespace

void SetInterfaceProvider(InterfaceProvider provider) {
  auto installed = provider ? std::make_shared<const InterfaceProvider>(std::move(provider)) : nullptr;
  std::lock_guard<std::mutex> lock(Slot().mutex);
  Slot().provider = std::move(installed);
}

void ClearInterfaceProvider() { SetInterfaceProvider(nullptr); }

}  // namespace hmi_standin

std::uint32_t CHmiRuntime::GetInterface(const UuidVar& interfaceId, Hmi::IHmiUnknown** out) {
  if (out == nullptr) return hmi_standin::kInvalidPointer;
  *out = nullptr;
  const auto provider = hmi_standin::CurrentProvider();
  if (provider == nullptr) return hmi_standin::kRuntimeNotRunning;
  return (*provider)(interfaceId, out);
}
