#include "source/connection_subscription_control.h"

#include "commands/command_results.h"
#include "commands/item_checks.h"
#include "source/argument_checks.h"
#include "host/vant_toolkit.h"
#include "module/allocation.h"
#include "module/interface_table.h"
#include "resolution/name_maps.h"
#include "resolution/vant_helper.h"
#include "values/cf_ref.h"
#include "values/cf_variant.h"

namespace HmiGfx {

CConnectionSubscriptionControl::CConnectionSubscriptionControl(CCfPtr<CSubscriptionLife> life)
    : life_(std::move(life)) {}

namespace {
CCfPtr<CSubscriptionLife> ActiveLife(Hmi::ITagSubscription* target) {
  CCfPtr<CSubscriptionLife> life(target != nullptr ? NewObject<CSubscriptionLife>(nullptr) : nullptr);
  if (life) life->Confirm(target);
  return life;
}
}  // namespace

CConnectionSubscriptionControl::CConnectionSubscriptionControl(Hmi::ITagSubscription* target)
    : life_(ActiveLife(target)) {}

CConnectionSubscriptionControl::~CConnectionSubscriptionControl() {
  if (life_) life_->Abandon();
}

std::uint32_t CConnectionSubscriptionControl::AddRef() { return count_.Increment(); }

std::uint32_t CConnectionSubscriptionControl::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const std::uint32_t remaining = count_.Decrement();
  if (remaining == 0) delete this;
  return remaining;
}

CFRESULT CConnectionSubscriptionControl::QueryInterface(const CFUUID& interfaceId, void** out) {
  IConnectionSourceSubscription* self = this;
  return QueryInterfaceFromTable<CFUUID, ICfUnknown>(
      interfaceId, out, {{IID_ICfUnknown, self}, {IID_IConnectionSourceSubscription, self}});
}

CFRESULT CConnectionSubscriptionControl::AddItems(CFVARIANT ItemIDArray) {
  return ChangeItems("HmiGfx::CConnectionSubscriptionControl::AddItems", ItemIDArray, kSubscribedElementId,
                     &Hmi::ITagSubscription::AddItems);
}

CFRESULT CConnectionSubscriptionControl::RemoveItems(CFVARIANT ItemIDArray) {
  return ChangeItems("HmiGfx::CConnectionSubscriptionControl::RemoveItems", ItemIDArray, kRemoveElementId,
                     &Hmi::ITagSubscription::RemoveItems);
}

// The client is let go whatever the runtime answers: a refused end may leave the runtime
// delivering, but nothing it delivers reaches the client any more.
CFRESULT CConnectionSubscriptionControl::Unsubscribe() { return life_ ? life_->End() : kNoSubscription; }

// Items need all three SREF bits; an array must then hold SREFs, one-dimensional and held
// directly, before any element is read. References the resolver could not fill in still
// travel, as identifiers of the null object: the runtime decides what to make of them.
CFRESULT CConnectionSubscriptionControl::ChangeItems(const char* function, const CFVARIANT& items,
                                                     std::uint32_t elementId, TargetOperation operation) {
  CFRESULT result = CF_R_FAIL;
  const CCfPtr<Hmi::ITagSubscription> target = life_ ? life_->ActiveTarget() : CCfPtr<Hmi::ITagSubscription>();
  if (!target) return result;
  const bool srefTyped = items.vt != CF_VT_EMPTY && (items.vt & CF_VT_SREF) == CF_VT_SREF;
  if (srefTyped && (items.vt & CF_VT_SAFEARRAY) != 0) {
    const CFRESULT checked = CheckSrefArray(function, items, kItemIDArray);
    if (checked != CF_S_OK) return checked;
  }

  const CCfVariant copy(items);
  DynVar identifiers;
  RefList refs;
  CVantHelper resolver;
  if (srefTyped) {
    UnresolvedNamesMap unresolved;
    NamesMap names;
    result = resolver.GetRefsFromSRefArray(kConnectionKind, &copy.Get(), refs, unresolved, names, false);
    for (const CCfREF& ref : refs) {
      PerixIdentifierVar identifier;
      CVantToolkit::CfRef2HmiRef(ref.Get(), identifier);
      identifier.setElementID(elementId);
      identifiers.append(identifier);
    }
  }
  if (identifiers.size() == 0) return result;
  const std::uint32_t changed = (target.get()->*operation)(identifiers);
  return RuntimeFailed(changed) ? FailureAsGiven(changed) : changed;
}

}  // namespace HmiGfx
