// UTF-8 and the framework's wide characters (UTF-32 on Linux, UTF-16 on Windows), in both
// directions.
#pragma once

#include <string>

namespace vcs_host {

std::wstring WideFromUtf8(const std::string& text);  // malformed bytes become U+FFFD
std::string Utf8FromWide(const wchar_t* text);        // null: ""

}  // namespace vcs_host
