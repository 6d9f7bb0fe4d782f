// CConnectionSubscriptionControl: the client's handle on a status subscription, made when
// Subscribe hands it out. It holds a reference on the subscription's life (commands/
// subscription_life.h), which decides what the handle may do, and works on the runtime's
// object directly on the calling client thread; nothing is posted. Client threads may call
// it at once.
//
// The subscription ends with Unsubscribe or with the handle's last release, whichever comes
// first: both end it at the runtime and let the client go, so that once either has returned
// the client's OnDataChanged is not called again, whatever the runtime answered. A handle
// whose subscription was never set up, or has ended, refuses every operation and calls
// nothing.
#pragma once

#include <cstdint>

#include "host/cf_connection_source.h"
#include "host/hmi_interfaces.h"
#include "commands/subscription_life.h"
#include "module/atomic_ref_count.h"
#include "module/live_objects.h"
#include "values/cf_ptr.h"

namespace HmiGfx {

class CConnectionSubscriptionControl final : public IConnectionSourceSubscription {
 public:
  // Element ids written into the identifiers handed to the target; a subscription's own
  // items carry kSubscribedElementId too.
  static constexpr std::uint32_t kSubscribedElementId = 524565;
  static constexpr std::uint32_t kRemoveElementId = 21;
  // Unsubscribe on a handle that holds no subscription.
  static constexpr CFRESULT kNoSubscription = CSubscriptionLife::kNoSubscription;

  // A handle on life (may be null: a handle that refuses everything). Count 0.
  explicit CConnectionSubscriptionControl(CCfPtr<CSubscriptionLife> life);
  // A handle on an active subscription of target without a client (null: none), for
  // working on a runtime object directly.
  explicit CConnectionSubscriptionControl(Hmi::ITagSubscription* target);
  CConnectionSubscriptionControl(const CConnectionSubscriptionControl&) = delete;
  CConnectionSubscriptionControl& operator=(const CConnectionSubscriptionControl&) = delete;

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override;

  CFRESULT AddItems(CFVARIANT ItemIDArray) override;
  CFRESULT RemoveItems(CFVARIANT ItemIDArray) override;
  // Ends the subscription at the runtime and lets the client go; CF_R_FAIL when the
  // runtime refused to end it (it is over all the same), kNoSubscription when there is none.
  CFRESULT Unsubscribe() override;

 private:
  using TargetOperation = std::uint32_t (Hmi::ITagSubscription::*)(const DynVar&);

  // Ends the subscription as Unsubscribe does, unless it is over already; an end the
  // runtime refused is asked for once more (CSubscriptionLife::Abandon).
  ~CConnectionSubscriptionControl();

  CFRESULT ChangeItems(const char* function, const CFVARIANT& items, std::uint32_t elementId,
                       TargetOperation operation);

  CCfAtomicRefCount count_;
  CLiveObject<LiveKind::kHandle> live_;
  const CCfPtr<CSubscriptionLife> life_;  // set at construction, never changed
};

}  // namespace HmiGfx
