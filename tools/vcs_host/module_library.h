// The connection source plug-in, loaded the way the framework loads it: loaded by path,
// CfInitModule, components from CfCreateInstanceModule, and at the end CfExitModule and
// unloading. Owned by main; used on the host's main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/cf_connection_source.h"
#include "host/cf_module.h"
#include "platform/os/dynamic_library.h"

namespace vcs_host {

class ModuleLibrary {
 public:
  // nullptr with *error when the file cannot be loaded or lacks an export.
  static std::unique_ptr<ModuleLibrary> Open(const std::string& path, std::string* error);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  CFRESULT InitResult() const { return initResult_; }
  // The connection source with one reference for the caller, as the framework creates it.
  CFRESULT CreateConnectionSource(const std::string& name, HmiGfx::IConnectionSource** out) const;
  // CfExitModule now rather than at destruction; its result (CF_R_FAIL: the module still runs
  // code of its own, so keep the library loaded). Called once at most.
  CFRESULT Exit();
  // Leaves the library mapped at the end (the module may still run code of its own).
  void KeepLoaded() { keepLoaded_ = true; }
  const std::string& Path() const { return path_; }

 private:
  ModuleLibrary() = default;

  std::string path_;
  std::unique_ptr<vcs_os::DynamicLibrary> library_;
  PFN_CfInitModule init_ = nullptr;
  PFN_CfExitModule exit_ = nullptr;
  PFN_CfCreateInstanceModule create_ = nullptr;
  CFRESULT initResult_ = CF_S_OK;
  bool keepLoaded_ = false;
};

// Where the plug-in is looked for when no --module is given, in this order: VCS_MODULE, next
// to the program, the library folder of an installed tree (<prefix>/lib/vcs-host), and the
// build tree that holds the program (<build>/tools/vcs_host/vcs-host -> <build>). The file
// name is the plug-in's on this platform (VCS_MODULE_FILE, set by the build).
std::vector<std::string> ModuleCandidates();
// VCS_MODULE when set; else the first candidate that exists, or the first candidate.
std::string DefaultModulePath();
// The plug-in's file name on this platform.
std::string ModuleFileName();

}  // namespace vcs_host
