// Control of the stand-in foundation library, for tests and the host program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/norv_foundation.h"

namespace norv_standin {

// The session number of the calling thread (0: no session).
void SetThreadSession(std::uint64_t session);
// Thread context objects alive: one per thread that asked for its context, until the thread
// has ended and every reference handed out was released.
std::uint32_t LiveThreadContexts();

// Plug-ins by key. The factory returns a result and stores the plug-in with one reference.
using PluginFactory = std::function<CFRESULT(ICfUnknown** plugin)>;
void RegisterPlugin(const std::wstring& key, PluginFactory factory);
void UnregisterPlugin(const std::wstring& key);

// Test hooks that make waits time out at once, so that time-out paths need no real waiting.
void TimeOutNextWaits(std::uint32_t count);  // the next count waits of any thread return 258
void TimeOutWaitsOn(NORVEVENT event);        // every wait on this event returns 258
void ClearWaitHooks();

// Events created and not yet destroyed.
std::uint32_t LiveEvents();

}  // namespace norv_standin
