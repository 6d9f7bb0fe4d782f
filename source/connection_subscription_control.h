// CConnectionSubscriptionControl: the client's handle on a running status subscription, made
// by the subscription command when Subscribe hands it out. It holds its own reference on the
// runtime's subscription object (none when the subscription was never confirmed) and works
// on it directly on the calling client thread; nothing is posted. The target never changes
// after construction, so client threads may call the handle at once.
#pragma once

#include <cstdint>

#include "host/cf_connection_source.h"
#include "host/hmi_interfaces.h"
#include "module/atomic_ref_count.h"
#include "values/cf_ptr.h"

namespace HmiGfx {

class CConnectionSubscriptionControl final : public IConnectionSourceSubscription {
 public:
  // Element ids written into the identifiers handed to the target; a subscription's own
  // items carry kSubscribedElementId too.
  static constexpr std::uint32_t kSubscribedElementId = 524565;
  static constexpr std::uint32_t kRemoveElementId = 21;
  // Unsubscribe on a handle whose subscription was never set up.
  static constexpr CFRESULT kNoSubscription = 0x80000008u;

  // target may be null; the handle takes a reference of its own. Count 0.
  explicit CConnectionSubscriptionControl(Hmi::ITagSubscription* target);
  CConnectionSubscriptionControl(const CConnectionSubscriptionControl&) = delete;
  CConnectionSubscriptionControl& operator=(const CConnectionSubscriptionControl&) = delete;

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override;

  CFRESULT AddItems(CFVARIANT ItemIDArray) override;
  CFRESULT RemoveItems(CFVARIANT ItemIDArray) override;
  CFRESULT Unsubscribe() override;

 private:
  using TargetOperation = std::uint32_t (Hmi::ITagSubscription::*)(const DynVar&);

  // Destruction only releases the target; it neither ends the subscription nor calls it.
  ~CConnectionSubscriptionControl() = default;

  CFRESULT ChangeItems(const char* function, const CFVARIANT& items, std::uint32_t elementId,
                       TargetOperation operation);

  CCfAtomicRefCount count_;
  const CCfPtr<Hmi::ITagSubscription> target_;
};

}  // namespace HmiGfx
