// The connection source as graphics clients see it: the component interface, the
// subscription handle and the callback interfaces that clients implement.
#pragma once

#include "host/cf_unknown.h"

namespace HmiGfx {

// Each completion receives the overall result code first, as a variant of type 8 (a
// status notification passes a type-4 variant holding 0). Variants arrive by value and
// belong to the caller: copy what must outlive the call.
struct IConnectionReadReply : ICfUnknown {
  virtual CFRESULT OnReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names, CFVARIANT propertyKeys,
                                  CFVARIANT propertyValues, CFVARIANT codes) = 0;

 protected:
  ~IConnectionReadReply() = default;
};

struct IConnectionStatusReadReply : ICfUnknown {
  virtual CFRESULT OnConnectionStatusReadComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                                  CFVARIANT statusValues, CFVARIANT codes) = 0;

 protected:
  ~IConnectionStatusReadReply() = default;
};

struct IConnectionModeChangeReply : ICfUnknown {
  virtual CFRESULT OnConnectionModeChangeComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                                  CFVARIANT codes) = 0;

 protected:
  ~IConnectionModeChangeReply() = default;
};

// Address and parameter changes both complete here.
struct IConnectionChangeReply : ICfUnknown {
  virtual CFRESULT OnConnectionAddressChangeComplete(CFVARIANT result, CFVARIANT connections, CFVARIANT names,
                                                     CFVARIANT codes) = 0;

 protected:
  ~IConnectionChangeReply() = default;
};

struct IConnectionSourceNotification : ICfUnknown {
  virtual CFRESULT OnDataChanged(CFVARIANT result, CFVARIANT connections, CFVARIANT names, CFVARIANT values,
                                 CFVARIANT codes) = 0;

 protected:
  ~IConnectionSourceNotification() = default;
};

// A running status subscription, handed out by IConnectionSource::Subscribe.
struct IConnectionSourceSubscription : ICfUnknown {
  virtual CFRESULT AddItems(CFVARIANT ItemIDArray) = 0;
  virtual CFRESULT RemoveItems(CFVARIANT ItemIDArray) = 0;
  virtual CFRESULT Unsubscribe() = 0;

 protected:
  ~IConnectionSourceSubscription() = default;
};

// Every operation checks its arguments, returns at once and answers through the callback.
struct IConnectionSource : ICfComponentLifecycle {
  // Slot 5 reads by items, slot 6 by systems and name filter. Microsoft's compiler lists the
  // overloads of a virtual function together, the last declared first, so there the two are
  // declared the other way round.
#if defined(_MSC_VER)
  virtual CFRESULT ReadConnections(CFVARIANT SystemIdArray, CFSTR NameFilter, IConnectionReadReply* pReadCB) = 0;
  virtual CFRESULT ReadConnections(CFVARIANT ItemIDArray, IConnectionReadReply* pReadCB) = 0;
#else
  virtual CFRESULT ReadConnections(CFVARIANT ItemIDArray, IConnectionReadReply* pReadCB) = 0;
  virtual CFRESULT ReadConnections(CFVARIANT SystemIdArray, CFSTR NameFilter, IConnectionReadReply* pReadCB) = 0;
#endif
  virtual CFRESULT GetConnectionStatus(CFVARIANT ItemsIDArray, IConnectionStatusReadReply* pReplyCB) = 0;
  virtual CFRESULT SetAddress(SREF ConnectionId, CFSTR Address, IConnectionChangeReply* pReplyCB) = 0;
  virtual CFRESULT SetConnectionMode(CFVARIANT ItemIDArray, std::uint32_t Mode,
                                     IConnectionModeChangeReply* pReplyCB) = 0;
  virtual CFRESULT Subscribe(CFVARIANT ItemIDArray, IConnectionSourceNotification* pNotificationCB,
                             IConnectionSourceSubscription** ppSubscription) = 0;
  virtual CFRESULT ChangeConnParameters(SREF ConnectionId, CFVARIANT ItemKeyArray, CFVARIANT ItemValueArray,
                                        IConnectionChangeReply* pReplyCB) = 0;

 protected:
  ~IConnectionSource() = default;
};

// {BAFA8941-C388-4D9D-A340-320DDD0DFD50}
inline constexpr CFUUID IID_IConnectionSource = {0xBAFA8941, 0xC388, 0x4D9D, {0xA3, 0x40, 0x32, 0x0D, 0xDD, 0x0D, 0xFD, 0x50}};
// {08FAE3D8-3DA7-4FAB-821E-F7BF7A69115E}
inline constexpr CFUUID IID_IConnectionSourceSubscription = {0x08FAE3D8, 0x3DA7, 0x4FAB, {0x82, 0x1E, 0xF7, 0xBF, 0x7A, 0x69, 0x11, 0x5E}};
// Class id of the connection source component {BD5F6084-C63B-41B6-A01E-2A2369816CC3}.
inline constexpr CFUUID CLSID_ConnectionSource = {0xBD5F6084, 0xC63B, 0x41B6, {0xA0, 0x1E, 0x2A, 0x23, 0x69, 0x81, 0x6C, 0xC3}};

// Ids of the client callback interfaces (the module never asks for them).
inline constexpr CFUUID IID_IConnectionReadReply = {0x5A1C2E01, 0x7B3D, 0x4C11, {0x9E, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01}};
inline constexpr CFUUID IID_IConnectionStatusReadReply = {0x5A1C2E02, 0x7B3D, 0x4C11, {0x9E, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02}};
inline constexpr CFUUID IID_IConnectionModeChangeReply = {0x5A1C2E03, 0x7B3D, 0x4C11, {0x9E, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x03}};
inline constexpr CFUUID IID_IConnectionChangeReply = {0x5A1C2E04, 0x7B3D, 0x4C11, {0x9E, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x04}};
inline constexpr CFUUID IID_IConnectionSourceNotification = {0x5A1C2E05, 0x7B3D, 0x4C11, {0x9E, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x05}};

}  // namespace HmiGfx
