/*
 * Funnels five differently shaped callbacks into the single virtual Receive, tagged with their
 * kind and with the result variant first. QueryInterface hands out the matching base of the same
 * object, and the deriving class supplies the one reference count behind them all.
 */
#include "tests/e2e/every_callback.h"

namespace client {

CFRESULT EveryCallback::QueryInterface(const CFUUID& interfaceId, void** out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  void* found = nullptr;
  // Each accessor converts to its own base before the pointer becomes void*, because the five
  // bases lie at different addresses. ICfUnknown always gives the read reply, so the object has
  // one identity whichever interface is asked.
  if (interfaceId == IID_ICfUnknown || interfaceId == HmiGfx::IID_IConnectionReadReply) found = Read();
  if (interfaceId == HmiGfx::IID_IConnectionStatusReadReply) found = Status();
  if (interfaceId == HmiGfx::IID_IConnectionModeChangeReply) found = Mode();
  if (interfaceId == HmiGfx::IID_IConnectionChangeReply) found = Change();
  if (interfaceId == HmiGfx::IID_IConnectionSourceNotification) found = Notification();
  *out = found;
  if (found == nullptr) return CF_R_NO_INTERFACE;
  Read()->AddRef();  // the deriving class's count, whichever interface it was asked through
  return CF_S_OK;
}

CFRESULT EveryCallback::OnReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                       CFVARIANT propertyKeys, CFVARIANT propertyValues, CFVARIANT codes) {
  // The list lives only until Receive returns and copies just the variant structs, so anything
  // kept longer needs a deep copy.
  return Receive(Callback::kRead, {result, connections, names, propertyKeys, propertyValues, codes});
}

CFRESULT EveryCallback::OnConnectionStatusReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                                       CFVARIANT statusValues, CFVARIANT codes) {
  return Receive(Callback::kStatus, {result, connections, names, statusValues, codes});
}

CFRESULT EveryCallback::OnConnectionModeChangeComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                                       CFVARIANT codes) {
  return Receive(Callback::kMode, {result, connections, names, codes});
}

CFRESULT EveryCallback::OnConnectionAddressChangeComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                                          CFVARIANT codes) {
  // Address and parameter changes both take this reply, so kChange alone does not tell which
  // request completed.
  return Receive(Callback::kChange, {result, connections, names, codes});
}

CFRESULT EveryCallback::OnDataChanged(CFVARIANT result, CFVARIANT connections, CFVARIANT names, CFVARIANT values,
                                      CFVARIANT codes) {
  return Receive(Callback::kNotification, {result, connections, names, values, codes});
}

}  // namespace client
