// CConnectionSource: the component that a graphics client creates through the class factory
// and holds through IConnectionSource. Each object is one client of the process-wide broker:
// its construction makes sure the broker exists and registers with it, its destruction
// unregisters (both under the broker lock; the last one hands the broker's end to a module
// thread after leaving the lock, and does not wait for it). Client operations may come from any thread at once; they check their arguments and
// hand valid calls to the component's own broker with the cookie.
#pragma once

#include <cstdint>

#include "host/cf_connection_source.h"
#include "module/atomic_ref_count.h"
#include "module/co_class.h"

namespace HmiGfx {

class CConnectionSourceBroker;

class CConnectionSource final : public CCfCoClass, public IConnectionSource {
 public:
  CConnectionSource();
  CConnectionSource(const CConnectionSource&) = delete;
  CConnectionSource& operator=(const CConnectionSource&) = delete;

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  // ICfUnknown, ICfComponentLifecycle and IConnectionSource all give the IConnectionSource pointer.
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override;

  CFRESULT Activate() override { return CF_S_OK; }
  CFRESULT Deactivate() override { return CF_S_OK; }

  CFRESULT ReadConnections(CFVARIANT ItemIDArray, IConnectionReadReply* pReadCB) override;
  CFRESULT ReadConnections(CFVARIANT SystemIdArray, CFSTR NameFilter, IConnectionReadReply* pReadCB) override;
  CFRESULT GetConnectionStatus(CFVARIANT ItemsIDArray, IConnectionStatusReadReply* pReplyCB) override;
  CFRESULT SetAddress(SREF ConnectionId, CFSTR Address, IConnectionChangeReply* pReplyCB) override;
  CFRESULT SetConnectionMode(CFVARIANT ItemIDArray, std::uint32_t Mode, IConnectionModeChangeReply* pReplyCB) override;
  CFRESULT Subscribe(CFVARIANT ItemIDArray, IConnectionSourceNotification* pNotificationCB,
                     IConnectionSourceSubscription** ppSubscription) override;
  CFRESULT ChangeConnParameters(SREF ConnectionId, CFVARIANT ItemKeyArray, CFVARIANT ItemValueArray,
                                IConnectionChangeReply* pReplyCB) override;


 private:
  ~CConnectionSource() override;

  void AttachToBroker();
  void DetachFromBroker();

  template <class TCall>
  CFRESULT CallBroker(TCall call);

  CCfAtomicRefCount count_;
  std::uint32_t clientCookie_ = 0;  // written once during construction
  // The broker this component registered with, holding one reference, written once during
  // construction; null when no broker could be made.
  CConnectionSourceBroker* broker_ = nullptr;
};

}  // namespace HmiGfx
