// CConnectionSubscriptionControl: the client's handle on a running status subscription, made
// by the subscription command when Subscribe hands it out. It holds its own reference on the
// runtime's subscription object (none when the subscription was never confirmed) and on the
// command that delivers the notifications, and works on the target directly on the calling
// client thread; nothing is posted. The target never changes once the handle is handed out,
// so client threads may call the handle at once.
//
// The subscription ends with Unsubscribe or with the handle's last release, whichever comes
// first: both end it at the runtime and detach the client, so that once either has returned
// the client's OnDataChanged is not called again, whatever the runtime answered.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/cf_connection_source.h"
#include "host/hmi_interfaces.h"
#include "module/atomic_ref_count.h"
#include "values/cf_ptr.h"

namespace HmiGfx {

class CConnectionStatusSubscribeCommand;

class CConnectionSubscriptionControl final : public IConnectionSourceSubscription {
 public:
  // Element ids written into the identifiers handed to the target; a subscription's own
  // items carry kSubscribedElementId too.
  static constexpr std::uint32_t kSubscribedElementId = 524565;
  static constexpr std::uint32_t kRemoveElementId = 21;
  // Unsubscribe on a handle whose subscription was never set up.
  static constexpr CFRESULT kNoSubscription = 0x80000008u;

  // target and command may be null; the handle takes a reference of its own on each. Count 0.
  explicit CConnectionSubscriptionControl(Hmi::ITagSubscription* target,
                                          CConnectionStatusSubscribeCommand* command = nullptr);
  CConnectionSubscriptionControl(const CConnectionSubscriptionControl&) = delete;
  CConnectionSubscriptionControl& operator=(const CConnectionSubscriptionControl&) = delete;

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override;
  // Gives a handle made without target its target (may be null, a reference of its own is
  // taken); only before the handle is handed out, once.
  void AttachTarget(Hmi::ITagSubscription* target);

  CFRESULT AddItems(CFVARIANT ItemIDArray) override;
  CFRESULT RemoveItems(CFVARIANT ItemIDArray) override;
  // Ends the subscription at the runtime and detaches the client; CF_R_FAIL when the
  // runtime refused to end it (the client is detached all the same).
  CFRESULT Unsubscribe() override;

 private:
  using TargetOperation = std::uint32_t (Hmi::ITagSubscription::*)(const DynVar&);

  // Ends the subscription as Unsubscribe does, unless Unsubscribe already ended it, then
  // releases the target and the command.
  ~CConnectionSubscriptionControl();

  // The target's end, then the client's detach. True when the runtime accepted the end.
  bool EndSubscription();

  CFRESULT ChangeItems(const char* function, const CFVARIANT& items, std::uint32_t elementId,
                       TargetOperation operation);

  CCfAtomicRefCount count_;
  CCfPtr<Hmi::ITagSubscription> target_;  // set at construction or by AttachTarget, then never
  const CCfPtr<CConnectionStatusSubscribeCommand> command_;
  std::atomic<bool> ended_{false};  // the runtime accepted an end
};

}  // namespace HmiGfx
