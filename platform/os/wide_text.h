// UTF-8 and the system's wide texts (UTF-16 on Windows), for the Windows side of the seams.
#pragma once

#include <string>

namespace vcs_os {

std::wstring FromUtf8(const std::string& text);
std::string ToUtf8(const std::wstring& text);

}  // namespace vcs_os
