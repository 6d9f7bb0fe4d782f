// CConnectionStatusSubscribeCommand: sets up a status subscription and turns the runtime's
// deliveries into client notifications. The broker creates it, holds a reference while it
// runs Execute on the client's calling thread and hands the subscription out with
// CreateSubscriptionControl; from then on the notification sink and the handle keep the
// command alive, and the sink calls it on runtime threads (ReportFailure, NotifyDataChanged,
// SetTarget). Those read the names map, which nothing changes after Execute; the
// subscription's state, the runtime's object and the client's callback belong to its life
// (CSubscriptionLife), which the command shares with the handle.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/client_callbacks.h"
#include "commands/connection_command_base.h"
#include "commands/subscription_life.h"
#include "host/cf_connection_source.h"
#include "host/hmi_interfaces.h"
#include "values/cf_ptr.h"
#include "values/cf_variant.h"

namespace HmiGfx {

class CConnectionSubscriptionControl;

class CConnectionStatusSubscribeCommand : public CConnectionCommandBase {
 public:
  // items: copied; a reference is taken on pNotificationCB, held by the subscription's life
  // (none when the life cannot be made: Life() is null then and the command does nothing).
  CConnectionStatusSubscribeCommand(const CFVARIANT& items, IConnectionSourceNotification* pNotificationCB);

  CSubscriptionLife* Life() const { return life_.get(); }

  // Runs on the caller's thread and returns once the runtime has confirmed the subscription
  // or the request has failed (reported to the client once). The caller must hold a
  // reference for the call.
  void Execute() override;

  // A handle on the subscription (one that refuses everything when it was not set up) in
  // *ppSubscription with one reference. CF_R_INVALID_ARGUMENTS for a null out place, which
  // ends the subscription. made: a handle made beforehand on this command's life; null: the
  // handle is made here.
  CFRESULT CreateSubscriptionControl(IConnectionSourceSubscription** ppSubscription,
                                     CConnectionSubscriptionControl* made = nullptr);

  // A failed delivery: OnDataChanged with code (type 8) and four empty variants, called
  // directly while the gate is open.
  void ReportFailure(CFRESULT code);
  // The request failed before it was confirmed: its one report, and the client let go.
  void FailRequest(CFRESULT code);
  // One notification for the values of the collections, on the calling thread. value is
  // not used.
  void NotifyDataChanged(std::uint32_t value, const std::vector<CCfPtr<Hmi::ITagValueCollection>>& collections);
  // The runtime's confirmation with its subscription object: the subscription is active,
  // unless the request was given up already, in which case it is ended at once.
  void SetTarget(Hmi::ITagSubscription* target);

 protected:
  ~CConnectionStatusSubscribeCommand() override;

 private:
  // The client's items as host identifiers (element id set); empty after a report.
  bool ResolveItems(DynVar& identifiers);
  // Subscribes and waits for the confirmation; every failure is reported here.
  void SubscribeAndWait(const DynVar& identifiers);
  // The runtime's failure, mapped, as the request's one report, with its level-2 trace.
  void FailWithRuntimeResult(const char* function, std::uint32_t runtimeCode);

  CCfVariant items_;
  const CCfPtr<CSubscriptionLife> life_;  // set at construction, never changed
};

}  // namespace HmiGfx
