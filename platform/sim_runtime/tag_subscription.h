// The runtime's subscription object (ITagSubscription): the items of one SubscribeTags call
// and the sink the runtime delivers their values to. Deliveries run on the subscription's own
// strand, so they arrive one at a time and in order. The runtime holds a reference on it while
// it is active; End stops deliveries and gives the sink back once the queued ones are done.
// Its items and sink are guarded by the engine's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/hmi_interfaces.h"
#include "platform/sim_runtime/engine.h"
#include "platform/sim_runtime/entries.h"
#include "platform/sim_runtime/held_reference.h"
#include "platform/sim_runtime/runtime_object.h"

namespace sim::detail {

using SinkHold = std::shared_ptr<HeldReference<Hmi::ITagValueNotification>>;

class TagSubscription final : public RuntimeObject<Hmi::ITagSubscription> {
 public:
  TagSubscription(Engine& engine, std::vector<PerixIdentifierVar> items, SinkHold sink);

  std::uint32_t AddItems(const DynVar& identifiers) override;
  std::uint32_t RemoveItems(const DynVar& identifiers) override;
  std::uint32_t End() override;

  // Engine side; each requires the engine's lock.
  // Confirms the subscription (OnSubscribed) and delivers the current values, parted as the fault says.
  void Confirm(const std::optional<Fault>& fault);
  void DeliverChanges(const std::vector<StatusChange>& changes);
  // Ends without further deliveries (Reset): the queued ones are dropped by the caller.
  SinkHold TakeSink();
  // Still active although a SubscriptionEnd of it was refused or failed: the runtime keeps it
  // by its own choice.
  bool KeptAfterRefusedEnd() const { return endRefused_ && sink_; }
  // Ends as an accepted End does: the queued deliveries still run, then the sink and the
  // runtime's own reference go.
  void EndAfterDeliveries();
  Strand& Deliveries() { return *strand_; }

 protected:
  const UuidVar* OwnId() const override { return &Hmi::IID_ITagSubscription; }

 private:
  ~TagSubscription() override = default;
  std::vector<TagItem> Snapshot(const std::vector<PerixIdentifierVar>& identifiers);  // requires the lock
  std::uint32_t ChangeItems(Operation operation, const DynVar& identifiers, bool add);
  void Reindex();  // requires the lock


  Engine& engine_;
  std::shared_ptr<Strand> strand_;
  std::vector<PerixIdentifierVar> items_;  // guarded by the engine's lock
  // The positions in items_ of each connection's items, so that a change finds them at once
  // however many items there are. Guarded by the engine's lock; rebuilt when items_ changes.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> positions_;
  SinkHold sink_;                          // guarded by the engine's lock; null once ended
  bool endRefused_ = false;                // guarded by the engine's lock
};

// The runtime's own reference on an active subscription, counted as active while it lives.
class ActiveSubscription {
 public:
  explicit ActiveSubscription(TagSubscription* subscription);
  ~ActiveSubscription();
  ActiveSubscription(const ActiveSubscription&) = delete;
  ActiveSubscription& operator=(const ActiveSubscription&) = delete;
  TagSubscription* get() const { return subscription_.get(); }

 private:
  Ref<TagSubscription> subscription_;
};

// Whether an identifier names the connection of a change (element id ignored).
bool SameConnection(const PerixIdentifierVar& identifier, std::uint32_t system, std::uint32_t number);

}  // namespace sim::detail
