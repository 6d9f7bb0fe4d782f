// PluginModule: the connection source plug-in loaded the way the framework loads it: the
// library loaded by path, its three entry points looked up by name, unloaded again at
// destruction.
#pragma once

#include <memory>
#include <string>

#include "host/cf_connection_source.h"
#include "host/cf_module.h"
#include "platform/os/dynamic_library.h"

namespace client {

class PluginModule {
 public:
  explicit PluginModule(const char* path);
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;
  ~PluginModule();

  // False with Error() set when the library or one of its entry points is missing.
  bool Loaded() const { return create_ != nullptr; }
  const std::string& Error() const { return error_; }

  CFRESULT Init() const { return init_(); }
  CFRESULT Exit() const { return exit_(); }
  CFRESULT CreateInstance(const CFUUID& classId, const CFUUID& interfaceId, void** out, CFSTR name = nullptr) const;
  // A connection source through IID_IConnectionSource, or null (the test then fails).
  HmiGfx::IConnectionSource* CreateSource() const;

 private:
  std::unique_ptr<vcs_os::DynamicLibrary> library_;
  PFN_CfInitModule init_ = nullptr;
  PFN_CfExitModule exit_ = nullptr;
  PFN_CfCreateInstanceModule create_ = nullptr;
  std::string error_;
};

}  // namespace client
