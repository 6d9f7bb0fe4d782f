#include "commands/connection_status_subscribe_command.h"

#include <new>
#include <utility>

#include "commands/command_reports.h"
#include "commands/command_results.h"
#include "commands/connection_status_notification_impl.h"
#include "commands/reply_wait.h"
#include "commands/reply_walk.h"
#include "commands/runtime_service.h"
#include "host/vant_toolkit.h"
#include "module/allocation.h"
#include "source/connection_subscription_control.h"
#include "values/cf_safe_array.h"
#include "values/cf_safe_array_access.h"
#include "values/cf_sref.h"

namespace HmiGfx {

namespace {

constexpr const char* kExecute = "HmiGfx::CConnectionStatusSubscribeCommand::Execute";
constexpr std::uint32_t kLanguageId = 1033;

// The columns of one notification, element i of each belonging to the i-th delivered value:
// the connection, its name, its value and its code. Sized by the values walked, the
// collections' counts only a first guess (CGrowingColumns).
class CNotificationRows {
 public:
  explicit CNotificationRows(const std::vector<CCfPtr<Hmi::ITagValueCollection>>& collections)
      : cells_({CF_VT_SREF, CF_VT_STRING}, CountOf(collections), 0) {}

  // False when a collection cannot be walked to its end or a column cannot be made: the
  // notification then has no rows to give.
  bool Fill(const std::vector<CCfPtr<Hmi::ITagValueCollection>>& collections, const NamesMap& names) {
    for (const CCfPtr<Hmi::ITagValueCollection>& collection : collections) {
      bool room = true;
      const bool walked = ForEachEntry(*collection.get(), [&](Hmi::ITagValueEntry& entry) {
        room = cells_.Reserve(std::uint64_t{row_} + 1);
        if (room) AddRow(entry, names);
        return room;
      });
      if (!walked || !room) return false;
    }
    return cells_.Finish(row_);
  }

  // Variants 1 to 4 of OnDataChanged: connections, names, values, codes, one element per
  // delivered entry in each.
  void MoveInto(NotificationCallbackChannel::Variants& variants) {
    std::array<CCfSafeArray, 2> columns = cells_.Take();
    variants[1].AttachArray(columns[0]);
    variants[2].AttachArray(columns[1]);
    CVantToolkit::HmiDynArray2CfSafeArray(values_, variants[3].Receive(), kLanguageId);
    CVantToolkit::HmiDynArray2CfSafeArray(codes_, variants[4].Receive(), kLanguageId);
  }

 private:
  static std::uint64_t CountOf(const std::vector<CCfPtr<Hmi::ITagValueCollection>>& collections) {
    std::uint64_t count = 0;
    for (const CCfPtr<Hmi::ITagValueCollection>& collection : collections) count += collection->Count();
    return count;
  }

  // The runtime's identifier carries the subscription's element id; with element id 0 it
  // names the connection itself, as the names map knows it.
  void AddRow(Hmi::ITagValueEntry& entry, const NamesMap& names) {
    PerixIdentifierVar identifier;
    entry.GetIdentifier(&identifier);
    Variable* value = nullptr;
    std::uint64_t timeStamp = 0;
    std::uint32_t quality = 0;
    entry.GetValue(&value, &timeStamp, &quality);
    std::uint32_t code = 0;
    entry.GetResult(&code);

    values_.append(new AnyTypeVar(value != nullptr ? value->clone() : nullptr));
    codes_.append(new UIntegerVar(code));
    identifier.setElementID(0);
    CCfREF ref;
    CVantToolkit::HmiRef2CfRef(identifier, ref.Slot());
    Cell<SREF>(cells_.Column(0), row_) = CCfSREF(ref.Get()).Detach();
    if (const auto name = names.find(ref); name != names.end()) Cell<CFSTR>(cells_.Column(1), row_) = name->second.CopyOut();
    ++row_;
  }

  CGrowingColumns<2> cells_;
  DynVar values_;
  DynVar codes_;
  std::uint32_t row_ = 0;
};

}  // namespace

CConnectionStatusSubscribeCommand::CConnectionStatusSubscribeCommand(const CFVARIANT& items,
                                                                     IConnectionSourceNotification* pNotificationCB)
    : items_(items), life_(NewObject<CSubscriptionLife>(pNotificationCB)) {}

CConnectionStatusSubscribeCommand::~CConnectionStatusSubscribeCommand() = default;

void CConnectionStatusSubscribeCommand::Execute() {
  if (!life_) return;
  DynVar identifiers;
  if (ResolveItems(identifiers)) SubscribeAndWait(identifiers);
}

// Each way of naming no connection is reported once, and the request ends there.
bool CConnectionStatusSubscribeCommand::ResolveItems(DynVar& identifiers) {
  RefList refs;
  if (ResolveItemRefs(items_, refs)) {
    AppendHostIds(identifiers, std::move(refs), CConnectionSubscriptionControl::kSubscribedElementId);
  }
  if (identifiers.size() != 0) return true;
  FailRequest(CF_R_INVALID_ARGUMENTS);
  return false;
}

// The runtime takes its own reference on the sink when it accepts the subscription; the
// command's goes at the end of this call, so from then on the sink lives as long as the
// runtime keeps it, and keeps this command alive in turn.
void CConnectionStatusSubscribeCommand::SubscribeAndWait(const DynVar& identifiers) {
  CCfPtr<Hmi::ITagValue> tagValue;
  const std::uint32_t found = GetRuntimeService(Hmi::IID_ITagValue, tagValue);
  if (RuntimeFailed(found) || !tagValue) {
    FailWithRuntimeResult(kExecute, found);
    return;
  }
  const CCfPtr<CConnectionStatusNotificationImpl> sink(NewObject<CConnectionStatusNotificationImpl>(this));
  if (!sink) {
    FailRequest(CF_R_OUT_OF_MEMORY);
    return;
  }
  const std::uint32_t subscribed = tagValue->SubscribeTags(identifiers, sink.get());
  if (RuntimeFailed(subscribed)) {
    FailWithRuntimeResult(kExecute, subscribed);
    return;
  }
  // Given up here, a confirmation that comes later is ended at once; one that came just
  // before keeps the subscription (the give-up then changes nothing).
  if (!AwaitReply(sink->Event(), kExecute)) FailRequest(kResultNoAnswer);
}

// A subscription that no handle holds could never be ended by the client: without an out
// place, or without a handle, it is ended at once.
CFRESULT CConnectionStatusSubscribeCommand::CreateSubscriptionControl(IConnectionSourceSubscription** ppSubscription,
                                                                     CConnectionSubscriptionControl* made) {
  if (ppSubscription == nullptr) {
    if (life_) life_->End();
    return CF_R_INVALID_ARGUMENTS;
  }
  CConnectionSubscriptionControl* control = made != nullptr ? made : NewObject<CConnectionSubscriptionControl>(life_);
  if (control == nullptr) {
    if (life_) life_->End();
    return CF_R_OUT_OF_MEMORY;
  }
  control->AddRef();
  *ppSubscription = control;
  return CF_S_OK;
}

void CConnectionStatusSubscribeCommand::SetTarget(Hmi::ITagSubscription* target) {
  if (life_) life_->Confirm(target);
}

void CConnectionStatusSubscribeCommand::ReportFailure(CFRESULT code) {
  if (!life_) return;
  life_->Deliver([code](const NotificationCallbackChannel& channel) { channel.ReportFailure(code); });
}

void CConnectionStatusSubscribeCommand::FailRequest(CFRESULT code) {
  if (!life_) return;
  life_->GiveUp([code](const NotificationCallbackChannel& channel) { channel.ReportFailure(code); });
}

void CConnectionStatusSubscribeCommand::FailWithRuntimeResult(const char* function, std::uint32_t runtimeCode) {
  life_->GiveUp([&](const NotificationCallbackChannel& channel) {
    HmiGfx::ReportRuntimeFailure(channel, function, runtimeCode);
  });
}

void CConnectionStatusSubscribeCommand::NotifyDataChanged(
    std::uint32_t /*value*/, const std::vector<CCfPtr<Hmi::ITagValueCollection>>& collections) {
  if (!life_ || !life_->Delivering()) return;
  CNotificationRows rows(collections);
  if (!rows.Fill(collections, Names())) {
    ReportFailure(CF_R_FAIL);  // a delivery the module cannot read is a failure, not an empty one
    return;
  }
  NotificationCallbackChannel::Variants variants;
  variants[0] = CCfVariant::Int32(0);
  rows.MoveInto(variants);
  life_->Deliver([&variants](const NotificationCallbackChannel& channel) { channel.HandOver(variants); });
}

}  // namespace HmiGfx
