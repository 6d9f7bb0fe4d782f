#include "tools/vcs_host/module_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "tools/vcs_host/framework_values.h"

namespace vcs_host {

namespace {

template <class Function>
bool Resolve(void* handle, const char* name, Function& function, std::string* error) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) *error = std::string("the module does not export ") + name;
  return function != nullptr;
}

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::string& path, std::string* error) {
  std::unique_ptr<ModuleLibrary> library(new ModuleLibrary());
  library->path_ = path;
  library->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library->handle_ == nullptr) {
    const char* reason = dlerror();
    *error = "cannot load the module " + path + ": " + (reason != nullptr ? reason : "unknown reason");
    return nullptr;
  }
  if (!Resolve(library->handle_, "CfInitModule", library->init_, error) ||
      !Resolve(library->handle_, "CfExitModule", library->exit_, error) ||
      !Resolve(library->handle_, "CfCreateInstanceModule", library->create_, error)) {
    *error = path + ": " + *error;
    return nullptr;  // the destructor closes the library without calling its exit
  }
  library->initResult_ = library->init_();
  return library;
}

ModuleLibrary::~ModuleLibrary() {
  if (exit_ != nullptr) exit_();
  if (handle_ != nullptr && !keepLoaded_) dlclose(handle_);
}

CFRESULT ModuleLibrary::CreateConnectionSource(const std::string& name, HmiGfx::IConnectionSource** out) const {
  const OwnedString creationName(name);
  void* object = nullptr;
  const CFRESULT result = create_(&HmiGfx::CLSID_ConnectionSource, 0, &HmiGfx::IID_IConnectionSource,
                                  creationName.get(), &object);
  *out = CF_SUCCEEDED(result) ? static_cast<HmiGfx::IConnectionSource*>(object) : nullptr;
  return result;
}

std::vector<std::string> ModuleCandidates() {
  namespace fs = std::filesystem;
  constexpr const char* kFile = "libvcs_connection_source.so";
  std::vector<std::string> candidates;
  if (const char* given = std::getenv("VCS_MODULE"); given != nullptr && given[0] != '\0') {
    candidates.push_back(given);
  }
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    candidates.push_back(kFile);
    return candidates;
  }
  const fs::path folder = executable.parent_path();
  for (const fs::path& place : {folder / kFile, folder / ".." / "lib" / "vcs-host" / kFile, folder / ".." / ".." / kFile}) {
    candidates.push_back(place.lexically_normal().string());
  }
  return candidates;
}

std::string DefaultModulePath() {
  if (const char* given = std::getenv("VCS_MODULE"); given != nullptr && given[0] != '\0') return given;
  const std::vector<std::string> candidates = ModuleCandidates();
  for (const std::string& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return candidates.front();
}

}  // namespace vcs_host
