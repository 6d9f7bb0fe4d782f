/*
 * Maps keys to factory functions behind one mutex; the free functions and the exported C entry
 * point all go through the single registry instance.
 */
#include "platform/foundation/plugin_registry.h"

namespace norv_standin {

PluginRegistry& PluginRegistry::Instance() {
  static PluginRegistry& registry = *new PluginRegistry;  // never destroyed, see the header
  return registry;
}

void PluginRegistry::Register(const std::wstring& key, PluginFactory factory) {
  std::lock_guard lock(mutex_);
  factories_[key] = std::move(factory);
}

void PluginRegistry::Unregister(const std::wstring& key) {
  std::lock_guard lock(mutex_);
  factories_.erase(key);
}

CFRESULT PluginRegistry::Create(const std::wstring& key, ICfUnknown** plugin) {
  *plugin = nullptr;
  PluginFactory factory;
  {
    std::lock_guard lock(mutex_);
    const auto found = factories_.find(key);
    // An empty function can be registered too; calling it would throw, so it counts as no factory.
    if (found == factories_.end() || !found->second) return CF_R_NO_INTERFACE;
    // The copy stays callable after the lock is dropped, even if another thread replaces or
    // unregisters the key meanwhile.
    factory = found->second;
  }
  return factory(plugin);
}

void RegisterPlugin(const std::wstring& key, PluginFactory factory) {
  PluginRegistry::Instance().Register(key, std::move(factory));
}

void UnregisterPlugin(const std::wstring& key) { PluginRegistry::Instance().Unregister(key); }

}  // namespace norv_standin

extern "C" CFRESULT CreateMainPluginByKey(CFSTR key, ICfUnknown** plugin) {
  if (plugin == nullptr) return CF_R_INVALID_POINTER;
  // Checked before the conversion below, because building a std::wstring from a null pointer is
  // undefined.
  if (key == nullptr) {
    *plugin = nullptr;
    return CF_R_INVALID_POINTER;
  }
  return norv_standin::PluginRegistry::Instance().Create(std::wstring(key), plugin);
}
