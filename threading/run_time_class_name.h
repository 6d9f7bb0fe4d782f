// The name of an object's most-derived class as commands report it: "class <qualified name>",
// for example "class HmiShd::CThreadCommandLambda".
#pragma once

#include <string>
#include <typeinfo>

namespace HmiShd {

std::string RunTimeClassName(const std::type_info& type);

}  // namespace HmiShd
