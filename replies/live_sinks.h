// How many reply and notification sinks of the module exist. The runtime holds a sink while
// its answer or subscription is pending and may call into the module until it lets go, so the
// module's exit waits for this count to reach 0. Any thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace HmiGfx {

void SinkMade();
void SinkGone();
std::uint32_t LiveSinks();
// True once no sink is left; false when limit passed first.
bool WaitUntilNoSinks(std::chrono::milliseconds limit);

}  // namespace HmiGfx
