#include "tools/vcs_host/module_library.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/os/executable_path.h"
#include "tools/vcs_host/framework_values.h"

namespace vcs_host {

namespace {

template <class Function>
bool Resolve(const vcs_os::DynamicLibrary& library, const char* name, Function& function, std::string* error) {
  function = reinterpret_cast<Function>(library.Symbol(name));
  if (function == nullptr) *error = std::string("the module does not export ") + name;
  return function != nullptr;
}

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::string& path, std::string* error) {
  std::unique_ptr<ModuleLibrary> library(new ModuleLibrary());
  library->path_ = path;
  std::string reason;
  library->library_ = vcs_os::DynamicLibrary::Open(path, &reason);
  if (library->library_ == nullptr) {
    *error = "cannot load the module " + path + ": " + reason;
    return nullptr;
  }
  const auto& loaded = *library->library_;
  if (!Resolve(loaded, "CfInitModule", library->init_, error) ||
      !Resolve(loaded, "CfExitModule", library->exit_, error) ||
      !Resolve(loaded, "CfCreateInstanceModule", library->create_, error)) {
    *error = path + ": " + *error;
    return nullptr;  // the destructor closes the library without calling its exit
  }
  // A failing init does not fail Open; its code is kept for InitResult.
  library->initResult_ = library->init_();
  return library;
}

ModuleLibrary::~ModuleLibrary() {
  Exit();
  if (library_ != nullptr && keepLoaded_) library_->Keep();
}

CFRESULT ModuleLibrary::Exit() {
  const PFN_CfExitModule exit = std::exchange(exit_, nullptr);
  return exit != nullptr ? exit() : CF_S_OK;
}

CFRESULT ModuleLibrary::CreateConnectionSource(const std::string& name, HmiGfx::IConnectionSource** out) const {
  // A named local, so the string stays alive throughout the call.
  const OwnedString creationName(name);
  void* object = nullptr;
  const CFRESULT result = create_(&HmiGfx::CLSID_ConnectionSource, 0, &HmiGfx::IID_IConnectionSource,
                                  creationName.get(), &object);
  *out = CF_SUCCEEDED(result) ? static_cast<HmiGfx::IConnectionSource*>(object) : nullptr;
  return result;
}

std::string ModuleFileName() { return VCS_MODULE_FILE; }

std::vector<std::string> ModuleCandidates() {
  namespace fs = std::filesystem;
  constexpr const char* kFile = VCS_MODULE_FILE;
  std::vector<std::string> candidates;
  if (const char* given = std::getenv("VCS_MODULE"); given != nullptr && given[0] != '\0') {
    candidates.push_back(given);
  }
  const fs::path executable = vcs_os::ExecutablePath();
  // Without the program's own path only the bare file name is left to try.
  if (executable.empty()) {
    candidates.push_back(kFile);
    return candidates;
  }
  const fs::path folder = executable.parent_path();
  for (const fs::path& place : {folder / kFile, folder / ".." / "lib" / "vcs-host" / kFile, folder / ".." / ".." / kFile}) {
    // Normalising turns /opt/bin/../lib/vcs-host into /opt/lib/vcs-host for readable messages.
    candidates.push_back(place.lexically_normal().string());
  }
  return candidates;
}

std::string DefaultModulePath() {
  // Returned unchecked, so a wrong path shows up as a load error instead of another plug-in being
  // picked quietly.
  if (const char* given = std::getenv("VCS_MODULE"); given != nullptr && given[0] != '\0') return given;
  const std::vector<std::string> candidates = ModuleCandidates();
  for (const std::string& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  // The list has at least one entry, so front is valid.
  return candidates.front();
}

}  // namespace vcs_host
