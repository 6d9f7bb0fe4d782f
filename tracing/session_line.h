// The session of the calling thread, and the line that puts its number in front of a
// message: "session: 0012, trace: <text>" (at least four digits, the whole text kept).
#pragma once

#include <cstdint>
#include <string>

namespace HmiGfx::Tracing {

// 0 when the thread has no context, the context offers no session or the thread has none.
std::uint64_t ThreadSessionNumber();

std::string SessionLine(std::uint64_t session, const char* text);
std::wstring SessionLine(std::uint64_t session, const wchar_t* text);

}  // namespace HmiGfx::Tracing
