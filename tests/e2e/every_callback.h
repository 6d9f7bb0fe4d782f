// EveryCallback: the five callback interfaces of the connection source in one object. Each
// call is handed to Receive with its kind and its variants in order; the deriving class keeps
// the reference count and decides what to do with a call.
#pragma once

#include <initializer_list>

#include "host/cf_connection_source.h"

namespace client {

enum class Callback { kRead, kStatus, kMode, kChange, kNotification };

class EveryCallback : public HmiGfx::IConnectionReadReply,
                      public HmiGfx::IConnectionStatusReadReply,
                      public HmiGfx::IConnectionModeChangeReply,
                      public HmiGfx::IConnectionChangeReply,
                      public HmiGfx::IConnectionSourceNotification {
 public:
  // Any of the five interfaces (and ICfUnknown as the read reply), with a reference.
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) final;

  CFRESULT OnReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names, CFVARIANT propertyKeys,
                          CFVARIANT propertyValues, CFVARIANT codes) final;
  CFRESULT OnConnectionStatusReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                          CFVARIANT statusValues, CFVARIANT codes) final;
  CFRESULT OnConnectionModeChangeComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                          CFVARIANT codes) final;
  CFRESULT OnConnectionAddressChangeComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                             CFVARIANT codes) final;
  CFRESULT OnDataChanged(CFVARIANT result, CFVARIANT connections, CFVARIANT names, CFVARIANT values,
                         CFVARIANT codes) final;

  HmiGfx::IConnectionReadReply* Read() { return this; }
  HmiGfx::IConnectionStatusReadReply* Status() { return this; }
  HmiGfx::IConnectionModeChangeReply* Mode() { return this; }
  HmiGfx::IConnectionChangeReply* Change() { return this; }
  HmiGfx::IConnectionSourceNotification* Notification() { return this; }

 protected:
  EveryCallback() = default;
  ~EveryCallback() = default;

  // One call of the module's, on whichever thread it came; returns what the callback answers.
  virtual CFRESULT Receive(Callback callback, std::initializer_list<CFVARIANT> variants) = 0;
};

}  // namespace client
