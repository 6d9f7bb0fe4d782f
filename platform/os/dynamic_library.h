// A shared library loaded at run time (a .so here, a DLL on Windows), looked up by symbol
// name and unloaded when the object goes. The one place that knows the system's loader.
#pragma once

#include <memory>
#include <string>

namespace vcs_os {

class DynamicLibrary {
 public:
  // Null with *error set to the loader's reason when the file cannot be loaded.
  static std::unique_ptr<DynamicLibrary> Open(const std::string& path, std::string* error);
  // Unloads the library unless Close or Keep came first.
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The exported symbol's address, or null.
  void* Symbol(const char* name) const;
  // Unloads now; false when the loader refused.
  bool Close();
  // Leaves the library loaded for the rest of the process.
  void Keep() { handle_ = nullptr; }

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}

  void* handle_;
};

}  // namespace vcs_os
