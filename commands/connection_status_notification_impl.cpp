#include "commands/connection_status_notification_impl.h"

#include <vector>

#include "commands/command_results.h"
#include "commands/connection_status_subscribe_command.h"

namespace HmiGfx {

// The sink writes no precondition reports; the unit only completes the shared base.
CConnectionStatusNotificationImpl::CConnectionStatusNotificationImpl(CConnectionStatusSubscribeCommand* command)
    : CReplySink(Hmi::IID_ITagValueNotification, TraceUnit::kCommandBase), command_(command) {}

CConnectionStatusNotificationImpl::~CConnectionStatusNotificationImpl() { command_.Release(); }

void CConnectionStatusNotificationImpl::OnValues(std::uint32_t result, std::uint32_t value,
                                                 Hmi::ITagValueCollection* values) {
  if (!command_) return;
  if (RuntimeFailed(result)) {
    command_->ReportFailure(FailureAsGiven(result));
    return;
  }
  // A missing collection is a delivery without entries.
  std::vector<CCfPtr<Hmi::ITagValueCollection>> collections;
  if (values != nullptr) collections.emplace_back(values);
  command_->NotifyDataChanged(value, collections);
}

void CConnectionStatusNotificationImpl::OnValues(std::uint32_t result, std::uint32_t value,
                                                 Hmi::ITagValueCollection* values, const Variable* /*context*/) {
  OnValues(result, value, values);
}

void CConnectionStatusNotificationImpl::OnSubscribed(std::uint32_t result, Hmi::ITagSubscription* subscription) {
  if (!command_) return;
  if (RuntimeFailed(result)) {
    command_->FailRequest(FailureAsGiven(result));
  } else if (subscription == nullptr) {
    // Confirmed without a subscription: nothing will ever be delivered, so it failed.
    command_->FailRequest(CF_R_FAIL);
  } else {
    command_->SetTarget(subscription);
  }
  NorvSetEvent(Event());
}

}  // namespace HmiGfx
