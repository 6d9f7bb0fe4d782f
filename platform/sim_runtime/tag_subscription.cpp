#include "platform/sim_runtime/tag_subscription.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

#include "platform/sim_runtime/answer_plan.h"
#include "platform/sim_runtime/collection.h"

namespace sim::detail {
namespace {

using TagCollection = Collection<Hmi::ITagValueEntry>;

// One OnValues call with the given items.
void PostValues(Strand& strand, TagSubscription* self, const SinkHold& sink, std::vector<TagItem> items,
                const std::optional<Fault>& fault) {
  // Read before the closure below takes items by move.
  const std::size_t count = items.size();
  // The closure shares the sink and holds a reference on the subscription, so a queued batch can
  // still be delivered after End has emptied sink_.
  DeliverPart deliver =
      MakeDelivery([keep = Ref<TagSubscription>(self), sink, items = std::move(items)](const AnswerPart& part) mutable {
        Ref<TagCollection> values = PartList<TagValueEntry, Hmi::ITagValueEntry>(items, part);
        sink->get()->OnValues(part.result, 0, values.get());
      });
  PostAnswer(strand, fault, count, std::move(deliver));
}

// The key of a connection; none for an identifier that names no connection.
std::optional<std::uint64_t> ConnectionKey(const PerixIdentifierVar& identifier) {
  if (identifier.part(1) != kKindConnection || identifier.part(3) != 0 || identifier.part(4) != 0) return std::nullopt;
  return (static_cast<std::uint64_t>(identifier.part(0)) << 32) | identifier.part(2);
}

// Packs both numbers into one key without overlap: system 1 and number 5 give 0x100000005. The
// cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
std::uint64_t ConnectionKey(std::uint32_t system, std::uint32_t number) {
  return (static_cast<std::uint64_t>(system) << 32) | number;
}

}  // namespace

bool SameConnection(const PerixIdentifierVar& identifier, std::uint32_t system, std::uint32_t number) {
  return identifier.part(0) == system && identifier.part(1) == kKindConnection && identifier.part(2) == number &&
         identifier.part(3) == 0 && identifier.part(4) == 0;
}

TagSubscription::TagSubscription(Engine& engine, std::vector<PerixIdentifierVar> items, SinkHold sink)
    : engine_(engine), strand_(engine.NewStrand()), items_(std::move(items)), sink_(std::move(sink)) {
  Reindex();
}

// Positions are indexes into items_, so they go stale with an insert or erase there; rebuild
// before the lock is released. An identifier without a key gets no entry, so no change reaches it.
void TagSubscription::Reindex() {
  positions_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (const auto key = ConnectionKey(items_[i])) positions_[*key].push_back(i);
  }
}

void TagSubscription::Confirm(const std::optional<Fault>& fault) {
  Step confirm;
  confirm.run = [keep = Ref<TagSubscription>(this), sink = sink_] { sink->get()->OnSubscribed(0, keep.get()); };
  if (IsKind(fault, Fault::Kind::kLate)) confirm.due += fault->delay;
  strand_->Post(std::move(confirm));
  // The first values follow the confirmation; only a parts or an announce fault shapes them.
  const bool parted = IsKind(fault, Fault::Kind::kParts) || IsKind(fault, Fault::Kind::kPartsFromThreads) ||
                      IsKind(fault, Fault::Kind::kAnnounceMore) || IsKind(fault, Fault::Kind::kAnnounceFewer);
  PostValues(*strand_, this, sink_, Snapshot(items_), parted ? fault : std::nullopt);
}

void TagSubscription::DeliverChanges(const std::vector<StatusChange>& changes) {
  if (!sink_) return;
  // In item order, and for one item in the order of the changes.
  std::vector<std::pair<std::size_t, std::uint32_t>> hits;
  // With items A, B, A and the changes B=5, A=7, the hits are (1,5), (0,7), (2,7), which the
  // stable sort turns into (0,7), (1,5), (2,7).
  for (const StatusChange& change : changes) {
    const auto found = positions_.find(ConnectionKey(change.system, change.number));
    if (found == positions_.end()) continue;
    for (const std::size_t position : found->second) hits.emplace_back(position, change.status);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TagItem> items;
  items.reserve(hits.size());
  for (const auto& [position, status] : hits) items.push_back({items_[position], status});
  if (!items.empty()) PostValues(*strand_, this, sink_, std::move(items), std::nullopt);
}

// Moving from a shared_ptr leaves it null, so a later End posts no last step.
SinkHold TagSubscription::TakeSink() { return std::move(sink_); }

// An identifier the model does not find still yields an item, without a status, so the result
// matches the input in length and order.
std::vector<TagItem> TagSubscription::Snapshot(const std::vector<PerixIdentifierVar>& identifiers) {
  std::vector<TagItem> items;
  for (const PerixIdentifierVar& identifier : identifiers) {
    const ConnectionModel* connection = engine_.Model().Find(identifier);
    items.push_back({identifier, connection ? std::optional(connection->status) : std::nullopt});
  }
  return items;
}

std::uint32_t TagSubscription::AddItems(const DynVar& identifiers) {
  return ChangeItems(Operation::SubscriptionAdd, identifiers, true);
}

std::uint32_t TagSubscription::RemoveItems(const DynVar& identifiers) {
  return ChangeItems(Operation::SubscriptionRemove, identifiers, false);
}

std::uint32_t TagSubscription::ChangeItems(Operation operation, const DynVar& identifiers, bool add) {
  JournalEntry entry = CallOf(operation);
  entry.identifiers = IdentifierParts(identifiers);
  const std::optional<Fault> fault = engine_.Faults().Take(operation);
  if (IsKind(fault, Fault::Kind::kRefuse) || IsKind(fault, Fault::Kind::kFailResult)) {
    entry.played = fault->kind;
    return RecordCall(engine_, std::move(entry), fault->code);
  }
  std::vector<PerixIdentifierVar> changed;
  for (const auto& parts : entry.identifiers) changed.emplace_back(parts);
  std::lock_guard lock(engine_.Lock());
  if (!sink_) return RecordCall(engine_, std::move(entry), kCodeNotRunning);
  if (add) {
    items_.insert(items_.end(), changed.begin(), changed.end());
    Reindex();
    // New items get their current values at once, as the first items did.
    PostValues(*strand_, this, sink_, Snapshot(changed), std::nullopt);
  } else {
    std::unordered_set<std::uint64_t> gone;
    for (const PerixIdentifierVar& identifier : changed) {
      if (identifier.part(1) == kKindConnection) gone.insert(ConnectionKey(identifier.part(0), identifier.part(2)));
    }
    std::erase_if(items_, [&](const PerixIdentifierVar& item) {
      const auto key = ConnectionKey(item);
      return key && gone.count(*key) != 0;
    });
    Reindex();
  }
  return RecordCall(engine_, std::move(entry), 0);
}

std::uint32_t TagSubscription::End() {
  JournalEntry entry = CallOf(Operation::SubscriptionEnd);
  const std::optional<Fault> fault = engine_.Faults().Take(Operation::SubscriptionEnd);
  if (IsKind(fault, Fault::Kind::kRefuse) || IsKind(fault, Fault::Kind::kFailResult)) {
    entry.played = fault->kind;
    {
      std::lock_guard lock(engine_.Lock());
      endRefused_ = true;
    }
    return RecordCall(engine_, std::move(entry), fault->code);
  }
  std::lock_guard lock(engine_.Lock());
  if (!sink_) return RecordCall(engine_, std::move(entry), 0);  // ended before: nothing more to do
  EndAfterDeliveries();
  return RecordCall(engine_, std::move(entry), 0);
}

// The last step gives the sink back, then the runtime's own reference.
void TagSubscription::EndAfterDeliveries() {
  Step last;
  last.run = [sink = std::move(sink_), active = engine_.RemoveSubscription(this)]() mutable {
    sink.reset();
    active.reset();
  };
  strand_->Post(std::move(last));
}

ActiveSubscription::ActiveSubscription(TagSubscription* subscription) : subscription_(subscription) {
  TheCounters().activeSubscriptions.fetch_add(1, std::memory_order_relaxed);
}

ActiveSubscription::~ActiveSubscription() {
  TheCounters().activeSubscriptions.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace sim::detail
