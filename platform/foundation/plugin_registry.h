// Plug-in factories by key, for CreateMainPluginByKey. Any thread may register, unregister
// and create; one mutex guards the map, and factories run outside it so that a factory may
// itself use the registry. Never destroyed (late lookups from static destructors stay safe).
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/foundation/foundation_control.h"

namespace norv_standin {

class PluginRegistry {
 public:
  static PluginRegistry& Instance();

  void Register(const std::wstring& key, PluginFactory factory);  // replaces an earlier one
  void Unregister(const std::wstring& key);
  // The factory's result; CF_R_NO_INTERFACE with *plugin null when no factory has the key.
  CFRESULT Create(const std::wstring& key, ICfUnknown** plugin);

 private:
  PluginRegistry() = default;

  std::mutex mutex_;
  std::map<std::wstring, PluginFactory> factories_;  // guarded by mutex_
};

}  // namespace norv_standin
