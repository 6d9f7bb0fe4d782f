#include "threading/run_time_class_name.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace HmiShd {

namespace {

constexpr std::string_view kClassPrefix = "class ";

// The readable name: the toolchain's mangled name decoded where it mangles, else as given.
std::string ReadableName(const std::type_info& type) {
#if defined(__GNUG__)
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  if (status == 0 && demangled) return demangled.get();
#endif
  return type.name();
}

}  // namespace

// Some toolchains already give "class X"; the prefix is added only where it is missing.
std::string RunTimeClassName(const std::type_info& type) {
  std::string name = ReadableName(type);
  if (std::string_view(name).substr(0, kClassPrefix.size()) != kClassPrefix) name.insert(0, kClassPrefix);
  return name;
}

}  // namespace HmiShd
