// The foundation library: events, the per-thread context and plug-ins by key.
#pragma once

#include <cstdint>

#include "host/cf_unknown.h"
#include "host/host_api.h"

using NORVEVENT = void*;

inline constexpr std::uint32_t NORV_WAIT_OBJECT_0 = 0;
inline constexpr std::uint32_t NORV_WAIT_TIMEOUT = 258;
inline constexpr std::uint32_t NORV_INFINITE = 0xFFFFFFFFu;

extern "C" {

// Events are manual-reset: once set they stay set until reset. (0, 0, null) gives an
// unsignalled event; a non-zero initialState gives a signalled one.
HOST_API NORVEVENT NorvCreateEvent(std::uint32_t flags, std::uint32_t initialState, const wchar_t* name);
HOST_API std::uint32_t NorvSetEvent(NORVEVENT event);
HOST_API std::uint32_t NorvResetEvent(NORVEVENT event);
HOST_API void NorvDestroyEvent(NORVEVENT event);
// NORV_WAIT_OBJECT_0 once the event is set, NORV_WAIT_TIMEOUT when the time elapsed;
// NORV_INFINITE waits without limit.
HOST_API std::uint32_t NorvWaitForSingleEvent(NORVEVENT event, std::uint32_t timeoutMs);

// The calling thread's context object, with one reference for the caller.
HOST_API CFRESULT NorvGetThreadContext(ICfUnknown** context);

// The plug-in registered under key, with one reference for the caller.
HOST_API CFRESULT CreateMainPluginByKey(CFSTR key, ICfUnknown** plugin);

}  // extern "C"

// Offered by the thread context object.
struct ISessionInfo : ICfUnknown {
  virtual CFRESULT GetUserName(CFSTR* name) = 0;
  virtual CFRESULT GetStationName(CFSTR* name) = 0;
  virtual CFRESULT GetLanguage(std::uint32_t* languageId) = 0;
  virtual CFRESULT GetSessionId(std::uint64_t* sessionId) = 0;  // 0: the thread has no session

 protected:
  ~ISessionInfo() = default;
};

// {1A0B0F35-6568-4220-9DB1-F01A444AEFC3}
inline constexpr CFUUID IID_ISessionInfo = {0x1A0B0F35, 0x6568, 0x4220, {0x9D, 0xB1, 0xF0, 0x1A, 0x44, 0x4A, 0xEF, 0xC3}};
