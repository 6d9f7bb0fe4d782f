// The foundation's event functions over ManualResetEvent, with the test hooks applied to
// every wait. Set and reset return 1 on success and 0 for a null event.
#include "host/norv_foundation.h"
#include "platform/foundation/foundation_control.h"
#include "platform/foundation/manual_reset_event.h"
#include "platform/foundation/wait_hooks.h"

namespace {

constexpr std::uint32_t kDone = 1;
constexpr std::uint32_t kFailed = 0;
constexpr std::uint32_t kWaitFailed = 0xFFFFFFFFu;

norv_standin::ManualResetEvent* AsEvent(NORVEVENT event) { return static_cast<norv_standin::ManualResetEvent*>(event); }

}  // namespace

extern "C" {

NORVEVENT NorvCreateEvent(std::uint32_t /*flags*/, std::uint32_t initialState, const wchar_t* /*name*/) {
  // Flags and name are ignored: two creations with the same name give two separate events. The
  // caller owns the result until NorvDestroyEvent.
  return new norv_standin::ManualResetEvent(initialState != 0);
}

std::uint32_t NorvSetEvent(NORVEVENT event) {
  if (event == nullptr) return kFailed;
  AsEvent(event)->Set();
  return kDone;
}

std::uint32_t NorvResetEvent(NORVEVENT event) {
  if (event == nullptr) return kFailed;
  AsEvent(event)->Reset();
  return kDone;
}

void NorvDestroyEvent(NORVEVENT event) {
  if (event == nullptr) return;
  // Comes before the delete: once the memory is free, a new event could get the same address and
  // would inherit the forced time-out.
  norv_standin::WaitHooks::Instance().Forget(event);
  delete AsEvent(event);
}

std::uint32_t NorvWaitForSingleEvent(NORVEVENT event, std::uint32_t timeoutMs) {
  if (event == nullptr) return kWaitFailed;
  // The hook is asked first, so a forced time-out wins even over an event that is already set. A
  // null event has returned above and uses up none of the counted time-outs.
  if (norv_standin::WaitHooks::Instance().TakeTimeOut(event)) return NORV_WAIT_TIMEOUT;
  // A timeout of 0 does not sleep, it only reports the current state.
  return AsEvent(event)->Wait(timeoutMs) ? NORV_WAIT_OBJECT_0 : NORV_WAIT_TIMEOUT;
}

}  // extern "C"

namespace norv_standin {

void TimeOutNextWaits(std::uint32_t count) { WaitHooks::Instance().TimeOutNext(count); }
void TimeOutWaitsOn(NORVEVENT event) { WaitHooks::Instance().TimeOutOn(event); }
void ClearWaitHooks() { WaitHooks::Instance().Clear(); }
std::uint32_t LiveEvents() { return ManualResetEvent::Live(); }

}  // namespace norv_standin
