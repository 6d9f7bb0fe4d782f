/*
 * Accepts subscriptions and turns down or trivially answers the other tag calls. SubscribeTags
 * journals the call, lets AdmitRequest refuse it, and then either parks the sink, posts a
 * confirmation without an object, or creates a TagSubscription. Past admission it returns 0, so a
 * later failure reaches the caller only through OnSubscribed.
 */
#include "platform/sim_runtime/tag_value_service.h"

#include <utility>
#include <vector>

#include "platform/sim_runtime/answer_plan.h"
#include "platform/sim_runtime/tag_subscription.h"

namespace sim::detail {

// The operations the simulation does not offer refuse; none of them ever calls back.
std::uint32_t TagValueService::ReadTags(const DynVar&, Hmi::ITagValueNotification*) { return kCodeInvalidArgument; }
std::uint32_t TagValueService::WriteTags(const DynVar&, const DynVar&) { return kCodeInvalidArgument; }
std::uint32_t TagValueService::ReadTagNames(const DynVar&, Hmi::INameReadReply*) { return kCodeInvalidArgument; }
std::uint32_t TagValueService::BrowseTags(const TextVar&, Hmi::INameReadReply*) { return kCodeInvalidArgument; }
std::uint32_t TagValueService::Flush() { return 0; }

std::uint32_t TagValueService::GetTagCount(std::uint32_t* count) {
  if (count == nullptr) return kCodeInvalidPointer;
  *count = 0;
  return 0;
}

std::uint32_t TagValueService::SubscribeTags(const DynVar& identifiers, Hmi::ITagValueNotification* sink) {
  JournalEntry entry = CallOf(Operation::SubscribeTags);
  entry.identifiers = IdentifierParts(identifiers);
  // Copied out first, because entry is moved into AdmitRequest.
  std::vector<PerixIdentifierVar> items(entry.identifiers.begin(), entry.identifiers.end());
  const Admission admission = AdmitRequest(engine_, std::move(entry), sink);
  if (admission.refused) return *admission.refused;
  const std::optional<Fault>& fault = admission.fault;

  // Held only after admission, so a refused call returns without this hold on the sink.
  SinkHold held = HoldSink(sink);
  if (IsKind(fault, Fault::Kind::kNeverAnswer)) {
    engine_.Park(std::move(held));
    return 0;
  }
  if (IsKind(fault, Fault::Kind::kFailResult) || IsKind(fault, Fault::Kind::kNullList)) {
    // No subscription comes about: the confirmation carries the code (or 0) and no object.
    const std::uint32_t result = IsKind(fault, Fault::Kind::kFailResult) ? fault->code : 0;
    Step confirm;
    confirm.run = [held, result] { held->get()->OnSubscribed(result, nullptr); };
    engine_.NewStrand()->Post(std::move(confirm));
    return 0;
  }
  // One lock spans creation, registration and confirmation. DeliverChanges needs the same lock, so
  // no change can queue values ahead of OnSubscribed.
  std::lock_guard lock(engine_.Lock());
  auto* subscription = new TagSubscription(engine_, std::move(items), std::move(held));
  engine_.AddSubscription(subscription);
  subscription->Confirm(fault);
  return 0;
}

}  // namespace sim::detail
