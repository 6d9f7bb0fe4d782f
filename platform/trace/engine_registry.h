// The live engines. A handle is the address of an Engine; the registry tells live handles
// from stale ones so that a write or destroy with a bad handle fails instead of crashing.
// Any thread may call; one mutex guards the set. Never destroyed (see flag_registry.h).
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace trace_standin {

struct Engine {
  std::string component;
  std::string module;
};

class EngineRegistry {
 public:
  static EngineRegistry& Instance();

  std::uintptr_t Create(const char* component, const char* module);
  bool Destroy(std::uintptr_t handle);  // false when the handle is not live
  bool IsLive(std::uintptr_t handle) const;

 private:
  EngineRegistry() = default;

  mutable std::mutex mutex_;
  std::set<std::uintptr_t> live_;  // guarded by mutex_
};

}  // namespace trace_standin
