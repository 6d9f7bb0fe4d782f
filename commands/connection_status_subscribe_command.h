// CConnectionStatusSubscribeCommand: sets up a status subscription and turns the runtime's
// deliveries into client notifications. The broker creates it, holds a reference while it
// runs Execute on the client's calling thread and hands the subscription out with
// CreateSubscriptionControl; from then on the notification sink and the handle keep the
// command alive, and the sink calls it on runtime threads (ReportFailure, NotifyDataChanged,
// SetTarget). Those read the names map, which nothing changes after Execute, and reach the
// client only through its gate (CSubscriptionClient), which the handle closes when the
// subscription ends; the subscription target, which a late confirmation may still write, is
// guarded by its own mutex.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "commands/client_callbacks.h"
#include "commands/connection_command_base.h"
#include "commands/subscription_client.h"
#include "host/cf_connection_source.h"
#include "host/hmi_interfaces.h"
#include "values/cf_ptr.h"
#include "values/cf_variant.h"

namespace HmiGfx {

class CConnectionSubscriptionControl;

class CConnectionStatusSubscribeCommand : public CConnectionCommandBase {
 public:
  // items: copied; a reference is taken on pNotificationCB.
  CConnectionStatusSubscribeCommand(const CFVARIANT& items, IConnectionSourceNotification* pNotificationCB);

  // Runs on the caller's thread and returns once the runtime has confirmed the subscription
  // or the request has failed (reported to the client once). The caller must hold a
  // reference for the call.
  void Execute() override;

  // A handle on the current target (none when the subscription was not set up) in
  // *ppSubscription with one reference; the command drops its own target reference.
  // CF_R_INVALID_ARGUMENTS for a null out place, which ends the subscription.
  // made: a handle made beforehand for this command (with no target yet), which then takes
  // the target instead of a new one; null: the handle is made here.
  CFRESULT CreateSubscriptionControl(IConnectionSourceSubscription** ppSubscription,
                                     CConnectionSubscriptionControl* made = nullptr);

  // OnDataChanged with code (type 8) and four empty variants, called directly (unless the
  // client is detached).
  void ReportFailure(CFRESULT code);
  // One notification for the values of the collections, on the calling thread. value is
  // not used.
  void NotifyDataChanged(std::uint32_t value, const std::vector<CCfPtr<Hmi::ITagValueCollection>>& collections);
  // The runtime's subscription object, held with a reference of the command's own until the
  // hand-out; one that arrives after it is ended at once.
  void SetTarget(Hmi::ITagSubscription* target);
  // Ends every call into the client: returns once no delivery of another thread is inside
  // it, and the command holds the callback no more (CSubscriptionClient::Detach).
  void DetachClient();

 protected:
  ~CConnectionStatusSubscribeCommand() override;

 private:
  // The client's items as host identifiers (element id set); empty after a report.
  bool ResolveItems(DynVar& identifiers);
  // Subscribes and waits for the confirmation; every failure is reported here.
  void SubscribeAndWait(const DynVar& identifiers);
  // The target for the hand-out; from now on no target is kept.
  CCfPtr<Hmi::ITagSubscription> TakeTarget();
  static void EndUnreachable(const CCfPtr<Hmi::ITagSubscription>& target);
  // The runtime's failure, mapped, to the client with its level-2 trace.
  void ReportRuntimeFailure(const char* function, std::uint32_t runtimeCode);

  CCfVariant items_;
  CSubscriptionClient client_;
  std::mutex targetLock_;                 // guards target_ and handedOut_
  CCfPtr<Hmi::ITagSubscription> target_;  // set by OnSubscribed, moved into the handle
  bool handedOut_ = false;                // CreateSubscriptionControl has run
};

}  // namespace HmiGfx
