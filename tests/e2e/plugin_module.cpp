/*
 * Loads the plug-in library and looks up its three entry points by name. Init, Exit and both
 * create functions call through the stored pointers without a check, so Loaded has to be true
 * before they are used.
 */
#include "tests/e2e/plugin_module.h"

namespace client {

namespace {

template <class TFunction>
TFunction Lookup(const vcs_os::DynamicLibrary& library, const char* name, std::string& error) {
  void* symbol = library.Symbol(name);
  // Appends, so that with several entry points missing the text names each one.
  if (symbol == nullptr) error += std::string("missing entry point ") + name + "; ";
  return reinterpret_cast<TFunction>(symbol);
}

}  // namespace

PluginModule::PluginModule(const char* path) : library_(vcs_os::DynamicLibrary::Open(path, &error_)) {
  if (library_ == nullptr) return;
  init_ = Lookup<PFN_CfInitModule>(*library_, "CfInitModule", error_);
  exit_ = Lookup<PFN_CfExitModule>(*library_, "CfExitModule", error_);
  auto create = Lookup<PFN_CfCreateInstanceModule>(*library_, "CfCreateInstanceModule", error_);
  // Set only when the other two were found, because Loaded tests create_ alone.
  if (init_ != nullptr && exit_ != nullptr) create_ = create;
}

PluginModule::~PluginModule() = default;

CFRESULT PluginModule::CreateInstance(const CFUUID& classId, const CFUUID& interfaceId, void** out, CFSTR name) const {
  return create_(&classId, 0, &interfaceId, name, out);
}

HmiGfx::IConnectionSource* PluginModule::CreateSource() const {
  void* out = nullptr;
  if (CF_FAILED(CreateInstance(HmiGfx::CLSID_ConnectionSource, HmiGfx::IID_IConnectionSource, &out))) return nullptr;
  return static_cast<HmiGfx::IConnectionSource*>(out);
}

}  // namespace client
