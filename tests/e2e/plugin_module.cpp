#include "tests/e2e/plugin_module.h"

#include <dlfcn.h>

namespace client {

namespace {

template <class TFunction>
TFunction Lookup(void* handle, const char* name, std::string& error) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) error += std::string("missing entry point ") + name + "; ";
  return reinterpret_cast<TFunction>(symbol);
}

}  // namespace

PluginModule::PluginModule(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error_ = reason != nullptr ? reason : "dlopen failed";
    return;
  }
  init_ = Lookup<PFN_CfInitModule>(handle_, "CfInitModule", error_);
  exit_ = Lookup<PFN_CfExitModule>(handle_, "CfExitModule", error_);
  auto create = Lookup<PFN_CfCreateInstanceModule>(handle_, "CfCreateInstanceModule", error_);
  if (init_ != nullptr && exit_ != nullptr) create_ = create;
}

PluginModule::~PluginModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

CFRESULT PluginModule::CreateInstance(const CFUUID& classId, const CFUUID& interfaceId, void** out, CFSTR name) const {
  return create_(&classId, 0, &interfaceId, name, out);
}

HmiGfx::IConnectionSource* PluginModule::CreateSource() const {
  void* out = nullptr;
  if (CF_FAILED(CreateInstance(HmiGfx::CLSID_ConnectionSource, HmiGfx::IID_IConnectionSource, &out))) return nullptr;
  return static_cast<HmiGfx::IConnectionSource*>(out);
}

}  // namespace client
