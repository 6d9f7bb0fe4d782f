#include "source/connection_source.h"

#include <mutex>
#include <new>

#include "broker/connection_source_broker.h"
#include "module/allocation.h"
#include "module/interface_table.h"
#include "module/process_objects.h"
#include "source/argument_checks.h"
#include "source/connection_source_factory.h"
#include "tracing/trace.h"
#include "tracing/trace_unit.h"
#include "values/cf_sref.h"

namespace HmiGfx {

namespace {

constexpr const char* kReadConnections = "HmiGfx::CConnectionSource::ReadConnections";
constexpr const char* kGetConnectionStatus = "HmiGfx::CConnectionSource::GetConnectionStatus";
constexpr const char* kSetAddress = "HmiGfx::CConnectionSource::SetAddress";
constexpr const char* kSetConnectionMode = "HmiGfx::CConnectionSource::SetConnectionMode";
constexpr const char* kSubscribe = "HmiGfx::CConnectionSource::Subscribe";
constexpr const char* kChangeConnParameters = "HmiGfx::CConnectionSource::ChangeConnParameters";

// Bit tests, not equality: any type sharing one of the SREF bits passes the second check.
// What the array holds is checked afterwards (CheckSrefArray), after the operation's other
// checks.
CFRESULT CheckItemArray(const char* function, const CFVARIANT& items, const ArrayConditions& conditions) {
  if ((items.vt & CF_VT_SAFEARRAY) == 0) return Violated(function, conditions.arrayBit, CF_R_INVALID_ARGUMENTS);
  if ((items.vt & CF_VT_SREF) == 0) return Violated(function, conditions.srefBits, CF_R_INVALID_ARGUMENTS);
  if (items.parray == nullptr) return Violated(function, conditions.arrayPointer, CF_R_INVALID_ARGUMENTS);
  return CF_S_OK;
}

// Systems may be designated by one SREF, or by none; an array must be one of SREFs.
CFRESULT CheckSystemArray(const char* function, const CFVARIANT& systems) {
  if ((systems.vt & CF_VT_SAFEARRAY) == 0) return CF_S_OK;
  return CheckSrefArray(function, systems, kSystemIdArray);
}

bool IsNullConnection(SREF connectionId) { return CCfSREF(connectionId).IsNull(); }

}  // namespace

// A checked call goes to the component's own broker, which its reference keeps alive; a
// component that got no broker answers CF_R_FAIL for its whole life, even once another
// component has made one.
template <class TCall>
CFRESULT CConnectionSource::CallBroker(TCall call) {
  return broker_ != nullptr ? call(*broker_) : CF_R_FAIL;
}

bool CreateConnectionSourceObject(CCfCoClass** object, IConnectionSource** itf) noexcept {
  auto* source = NewObject<CConnectionSource>();
  if (source == nullptr) return false;
  *object = source;
  *itf = source;
  return true;
}

CConnectionSource::CConnectionSource() { AttachToBroker(); }

CConnectionSource::~CConnectionSource() { DetachFromBroker(); }

// The first living component creates the broker; each holds one broker reference.
void CConnectionSource::AttachToBroker() {
  CLockGuard guard(BrokerLock());
  CConnectionSourceBroker*& slot = BrokerSlot();
  if (slot == nullptr) slot = NewObject<CConnectionSourceBroker>();
  if (slot == nullptr) return;  // no broker: every operation answers CF_R_FAIL
  broker_ = slot;
  broker_->AddRef();
  clientCookie_ = broker_->RegisterClient();
}

// Each component gives back its broker reference under the lock; the last one empties the
// slot there, so that the next component makes a new broker.
void CConnectionSource::DetachFromBroker() {
  if (broker_ == nullptr) return;
  {
    CLockGuard guard(BrokerLock());
    broker_->UnregisterClient(clientCookie_);
    if (!broker_->IsLastReference()) {
      broker_->Release();
      return;
    }
    CConnectionSourceBroker*& slot = BrokerSlot();
    if (slot == broker_) slot = nullptr;
  }
  // The last reference goes outside the lock and returns at once: a module thread ends the
  // broker (its queued requests, its worker), while other threads (its worker's callbacks
  // among them) go on making, using and releasing components, with a new broker.
  broker_->Release();
}

std::uint32_t CConnectionSource::AddRef() { return count_.Increment(); }

std::uint32_t CConnectionSource::Release() {
  const std::uint32_t remaining = count_.Decrement();
  if (remaining != 0) return remaining;
  OnFinalRelease();
  delete this;
  return 0;
}

CFRESULT CConnectionSource::QueryInterface(const CFUUID& interfaceId, void** out) {
  IConnectionSource* self = this;
  return QueryInterfaceFromTable<CFUUID, ICfUnknown>(
      interfaceId, out, {{IID_ICfUnknown, self}, {IID_ICfComponentLifecycle, self}, {IID_IConnectionSource, self}});
}

CFRESULT CConnectionSource::ReadConnections(CFVARIANT ItemIDArray, IConnectionReadReply* pReadCB) {
  CFRESULT checked = CheckItemArray(kReadConnections, ItemIDArray, kItemIDArray);
  if (checked == CF_S_OK) checked = CheckSrefArray(kReadConnections, ItemIDArray, kItemIDArray);
  if (checked != CF_S_OK) return checked;
  return CallBroker(
      [&](CConnectionSourceBroker& broker) { return broker.ReadConnections(clientCookie_, ItemIDArray, pReadCB); });
}

CFRESULT CConnectionSource::ReadConnections(CFVARIANT SystemIdArray, CFSTR NameFilter, IConnectionReadReply* pReadCB) {
  if (pReadCB == nullptr) return Violated(kReadConnections, "nullptr != pReadCB", CF_R_INVALID_POINTER);
  const CFRESULT checked = CheckSystemArray(kReadConnections, SystemIdArray);
  if (checked != CF_S_OK) return checked;
  return CallBroker([&](CConnectionSourceBroker& broker) {
    return broker.ReadConnections(clientCookie_, SystemIdArray, NameFilter, pReadCB);
  });
}

CFRESULT CConnectionSource::GetConnectionStatus(CFVARIANT ItemsIDArray, IConnectionStatusReadReply* pReplyCB) {
  const CFRESULT checked = CheckItemArray(kGetConnectionStatus, ItemsIDArray, kItemsIDArray);
  if (checked != CF_S_OK) return checked;
  if (pReplyCB == nullptr) return Violated(kGetConnectionStatus, "nullptr != pReplyCB", CF_R_INVALID_POINTER);
  const CFRESULT held = CheckSrefArray(kGetConnectionStatus, ItemsIDArray, kItemsIDArray);
  if (held != CF_S_OK) return held;
  return CallBroker([&](CConnectionSourceBroker& broker) {
    return broker.GetConnectionStatus(clientCookie_, ItemsIDArray, pReplyCB);
  });
}

CFRESULT CConnectionSource::SetAddress(SREF ConnectionId, CFSTR Address, IConnectionChangeReply* pReplyCB) {
  if (ConnectionId == nullptr) return Violated(kSetAddress, "nullptr != ConnectionId", CF_R_INVALID_ARGUMENTS);
  if (pReplyCB == nullptr) return Violated(kSetAddress, "nullptr != pReplyCB", CF_R_INVALID_POINTER);
  if (IsNullConnection(ConnectionId)) {
    return Violated(kSetAddress, "true != CCfSREF(ConnectionId).IsNull()", CF_R_INVALID_POINTER);
  }
  // A null text would erase the connection's address; an empty text is the caller's choice.
  if (Address == nullptr) return Violated(kSetAddress, "nullptr != Address", CF_R_INVALID_POINTER);
  return CallBroker([&](CConnectionSourceBroker& broker) {
    return broker.SetAddress(clientCookie_, ConnectionId, Address, pReplyCB);
  });
}

CFRESULT CConnectionSource::SetConnectionMode(CFVARIANT ItemIDArray, std::uint32_t Mode,
                                              IConnectionModeChangeReply* pReplyCB) {
  const CFRESULT checked = CheckItemArray(kSetConnectionMode, ItemIDArray, kItemIDArray);
  if (checked != CF_S_OK) return checked;
  if (pReplyCB == nullptr) return Violated(kSetConnectionMode, "nullptr != pReplyCB", CF_R_INVALID_POINTER);
  const CFRESULT held = CheckSrefArray(kSetConnectionMode, ItemIDArray, kItemIDArray);
  if (held != CF_S_OK) return held;
  return CallBroker([&](CConnectionSourceBroker& broker) {
    return broker.SetConnectionMode(clientCookie_, ItemIDArray, Mode, pReplyCB);
  });
}

CFRESULT CConnectionSource::Subscribe(CFVARIANT ItemIDArray, IConnectionSourceNotification* pNotificationCB,
                                      IConnectionSourceSubscription** ppSubscription) {
  if (pNotificationCB == nullptr) return Violated(kSubscribe, "nullptr != pNotificationCB", CF_R_INVALID_POINTER);
  if (ppSubscription == nullptr) return Violated(kSubscribe, "nullptr != ppSubscription", CF_R_INVALID_POINTER);
  CFRESULT checked = CheckItemArray(kSubscribe, ItemIDArray, kItemIDArray);
  if (checked == CF_S_OK) checked = CheckSrefArray(kSubscribe, ItemIDArray, kItemIDArray);
  if (checked != CF_S_OK) return checked;
  return CallBroker([&](CConnectionSourceBroker& broker) {
    return broker.Subscribe(clientCookie_, ItemIDArray, pNotificationCB, ppSubscription);
  });
}

CFRESULT CConnectionSource::ChangeConnParameters(SREF ConnectionId, CFVARIANT ItemKeyArray, CFVARIANT ItemValueArray,
                                                 IConnectionChangeReply* pReplyCB) {
  if (ConnectionId == nullptr) {
    return Violated(kChangeConnParameters, "nullptr != ConnectionId", CF_R_INVALID_ARGUMENTS);
  }
  if ((ItemKeyArray.vt & CF_VT_SAFEARRAY) == 0) {
    return Violated(kChangeConnParameters, "CF_VT_SAFEARRAY & ItemKeyArray.vt", CF_R_INVALID_ARGUMENTS);
  }
  if ((ItemValueArray.vt & CF_VT_SAFEARRAY) == 0) {
    return Violated(kChangeConnParameters, "CF_VT_SAFEARRAY & ItemValueArray.vt", CF_R_INVALID_ARGUMENTS);
  }
  if (pReplyCB == nullptr) return Violated(kChangeConnParameters, "nullptr != pReplyCB", CF_R_INVALID_POINTER);
  if (IsNullConnection(ConnectionId)) {
    return Violated(kChangeConnParameters, "true != CCfSREF(ConnectionId).IsNull()", CF_R_INVALID_POINTER);
  }
  // Keys and values are walked by index: arrays whose indexes run past the range are refused.
  CFRESULT walkable = CheckArrayBounds(kChangeConnParameters, ItemKeyArray, "true == IndexRangeHolds(ItemKeyArray.parray)");
  if (walkable == CF_S_OK) {
    walkable = CheckArrayBounds(kChangeConnParameters, ItemValueArray, "true == IndexRangeHolds(ItemValueArray.parray)");
  }
  if (walkable != CF_S_OK) return walkable;
  return CallBroker([&](CConnectionSourceBroker& broker) {
    return broker.ChangeConnParameters(clientCookie_, ConnectionId, ItemKeyArray, ItemValueArray, pReplyCB);
  });
}

}  // namespace HmiGfx
