/*
 * Creates and deletes engines while keeping their addresses in a locked set, which is consulted
 * before a handle is turned back into a pointer.
 */
#include "platform/trace/engine_registry.h"

namespace trace_standin {

EngineRegistry& EngineRegistry::Instance() {
  static EngineRegistry& registry = *new EngineRegistry;  // never destroyed, see the header
  return registry;
}

std::uintptr_t EngineRegistry::Create(const char* component, const char* module) {
  auto* engine = new Engine{component != nullptr ? component : "", module != nullptr ? module : ""};
  const auto handle = reinterpret_cast<std::uintptr_t>(engine);
  std::lock_guard lock(mutex_);
  live_.insert(handle);
  return handle;
}

bool EngineRegistry::Destroy(std::uintptr_t handle) {
  {
    std::lock_guard lock(mutex_);
    // The erase decides who deletes: if two threads destroy the same handle, only one sees it
    // removed and goes on.
    if (live_.erase(handle) == 0) return false;
  }
  delete reinterpret_cast<Engine*>(handle);
  return true;
}

bool EngineRegistry::IsLive(std::uintptr_t handle) const {
  std::lock_guard lock(mutex_);
  return live_.count(handle) != 0;
}

}  // namespace trace_standin
