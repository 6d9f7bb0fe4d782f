// Registration of the plug-in with the foundation library, its availability switch and the
// count of its live objects.
#include "platform/system_source/system_source_control.h"

#include <atomic>

#include "platform/foundation/foundation_control.h"
#include "platform/system_source/system_source_plugin.h"

namespace system_source_standin {
namespace {

constexpr const wchar_t* kKey = L"SystemSource";
constinit std::atomic<bool> available{true};

CFRESULT CreatePlugin(ICfUnknown** plugin) {
  if (plugin == nullptr) return CF_R_INVALID_POINTER;
  *plugin = nullptr;
  if (!available.load()) return CF_R_NO_INTERFACE;
  auto* source = new detail::SystemSourcePlugin();
  source->AddRef();
  *plugin = static_cast<ISystemSource*>(source);
  return CF_S_OK;
}

}  // namespace

namespace detail {
std::atomic<std::int64_t>& LiveCount() {
  static constinit std::atomic<std::int64_t> count{0};
  return count;
}
}  // namespace detail

void Install() { norv_standin::RegisterPlugin(kKey, CreatePlugin); }

void Uninstall() { norv_standin::UnregisterPlugin(kKey); }

void SetAvailable(bool isAvailable) { available.store(isAvailable); }

std::int64_t LiveObjects() { return detail::LiveCount().load(); }

}  // namespace system_source_standin
