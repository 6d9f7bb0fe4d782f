#include "platform/sim_runtime/engine.h"

#include <algorithm>
#include <utility>

#include "platform/sim_runtime/answer_plan.h"
#include "platform/sim_runtime/connection_service.h"
#include "platform/sim_runtime/name_service.h"
#include "platform/sim_runtime/tag_subscription.h"
#include "platform/sim_runtime/tag_value_service.h"

namespace sim::detail {
namespace {

struct ServiceKind {
  const UuidVar* id;
  Operation operation;
};

std::optional<ServiceKind> ServiceOf(const UuidVar& interfaceId) {
  if (interfaceId == Hmi::IID_IHmiConnection) return ServiceKind{&Hmi::IID_IHmiConnection, Operation::GetConnectionInterface};
  if (interfaceId == Hmi::IID_IName) return ServiceKind{&Hmi::IID_IName, Operation::GetNameInterface};
  if (interfaceId == Hmi::IID_ITagValue) return ServiceKind{&Hmi::IID_ITagValue, Operation::GetTagValueInterface};
  return std::nullopt;
}

Hmi::IHmiUnknown* NewService(Engine& engine, Operation operation) {
  switch (operation) {
    case Operation::GetConnectionInterface: return MakeRef<ConnectionService>(engine).Detach();
    case Operation::GetNameInterface: return MakeRef<NameService>(engine).Detach();
    default: return MakeRef<TagValueService>(engine).Detach();
  }
}

}  // namespace

std::uint32_t RecordCall(Engine& engine, JournalEntry&& entry, std::uint32_t result, const DynVar* identifiers) {
  entry.result = result;
  engine.Records().Record(std::move(entry), identifiers);
  return result;
}

std::uint32_t RecordCall(Engine& engine, Operation operation, std::uint32_t result) {
  engine.Records().Record(operation, result);
  return result;
}

Admission AdmitRequest(Engine& engine, JournalEntry&& entry, const void* reply, const DynVar* identifiers) {
  return AdmitWith(engine, entry.operation, reply, [&](std::uint32_t result) {
    entry.result = result;
    return engine.Records().Record(std::move(entry), identifiers);
  });
}

Admission AdmitRequest(Engine& engine, Operation operation, const void* reply, const DynVar& identifiers) {
  return AdmitWith(engine, operation, reply,
                   [&](std::uint32_t result) { return engine.Records().Record(operation, result, &identifiers); });
}

Engine::Engine() : pool_(std::make_unique<RuntimePool>(kThreadCount)), listenerStrand_(std::make_shared<Strand>(*pool_)) {}

Engine::~Engine() {
  // At process exit the callers' code may be gone: give back none of their references, and
  // end the threads without waiting for ever on one that is stuck in a caller's code.
  SetShuttingDown();
  if (!pool_->Stop(std::chrono::seconds(2))) (void)pool_.release();
}

std::uint32_t Engine::Provide(const UuidVar& interfaceId, Hmi::IHmiUnknown** out) {
  if (out == nullptr) return kCodeInvalidPointer;
  *out = nullptr;
  const std::optional<ServiceKind> service = ServiceOf(interfaceId);
  if (!service) return kNoInterface;
  const std::optional<Fault> fault = faults_.Take(service->operation);
  const auto played = [&](std::uint32_t result) {
    journal_.MarkPlayed(journal_.Record(service->operation, result), fault->kind);
    return result;
  };
  if (IsKind(fault, Fault::Kind::kInterfaceNull)) return played(0);
  if (fault && FaultPlays(service->operation, fault->kind)) return played(fault->code);
  *out = NewService(*this, service->operation);
  return RecordCall(*this, service->operation, 0);
}

std::shared_ptr<Strand> Engine::NewStrand() {
  // A strand that only the list holds has ended: no step of it is left and no task holds it
  // (Restart makes sure). It is handed out again, so that an answer costs no new strand. A few
  // are looked at, from where the last look ended, so that a new strand costs constant time
  // however many are alive; when all of those are busy, one more is made.
  constexpr std::size_t kLooks = 4;
  std::lock_guard lock(strandsMutex_);
  for (std::size_t look = 0; look < kLooks && look < strands_.size(); ++look) {
    nextReuse_ = (nextReuse_ + 1) % strands_.size();
    const std::shared_ptr<Strand>& candidate = strands_[nextReuse_];
    if (candidate.use_count() == 1 && candidate->Restart()) return candidate;
  }
  return strands_.emplace_back(std::make_shared<Strand>(*pool_));
}

void Engine::Park(std::shared_ptr<void> held) {
  std::lock_guard lock(mutex_);
  parked_.push_back(std::move(held));
}

void Engine::ReleaseParked() {
  std::vector<std::shared_ptr<void>> released;
  std::lock_guard lock(mutex_);
  released.swap(parked_);
}

void Engine::AddSubscription(TagSubscription* subscription) {
  subscriptions_.push_back(std::make_shared<ActiveSubscription>(subscription));
}

std::shared_ptr<ActiveSubscription> Engine::RemoveSubscription(TagSubscription* subscription) {
  const auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                               [&](const auto& active) { return active->get() == subscription; });
  if (it == subscriptions_.end()) return nullptr;
  std::shared_ptr<ActiveSubscription> active = std::move(*it);
  subscriptions_.erase(it);
  return active;
}

std::int64_t Engine::CountKeptAfterRefusedEnd() {
  std::lock_guard lock(mutex_);
  return std::count_if(subscriptions_.begin(), subscriptions_.end(),
                       [](const auto& active) { return active->get()->KeptAfterRefusedEnd(); });
}

// Collected first: each end takes its subscription out of the list.
void Engine::EndKeptAfterRefusedEnd() {
  std::lock_guard lock(mutex_);
  std::vector<TagSubscription*> kept;
  for (const auto& active : subscriptions_) {
    if (active->get()->KeptAfterRefusedEnd()) kept.push_back(active->get());
  }
  for (TagSubscription* subscription : kept) subscription->EndAfterDeliveries();
}

void Engine::Publish(const std::vector<StatusChange>& changes) {
  if (changes.empty()) return;
  for (const auto& active : subscriptions_) active->get()->DeliverChanges(changes);
  if (!listener_) return;
  for (const StatusChange& change : changes) {
    Step step;
    step.run = [listener = listener_, change] { listener(change.fullName, change.status); };
    listenerStrand_->Post(std::move(step));
  }
}

void Engine::SetListener(StatusListener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void Engine::Reset() {
  // Everything that may hold a caller's object is moved out under the lock and given back
  // after it, since giving it back may call into the runtime again.
  std::vector<std::shared_ptr<void>> parked;
  std::vector<std::shared_ptr<ActiveSubscription>> subscriptions;
  std::vector<SinkHold> sinks;
  {
    std::lock_guard lock(mutex_);
    model_.Clear();
    parked.swap(parked_);
    subscriptions.swap(subscriptions_);
    for (const auto& active : subscriptions) sinks.push_back(active->get()->TakeSink());
  }
  faults_.Clear();
  journal_.Clear();
  unknownNamesLeftOut_.store(false);
  ClearStrands();
  sinks.clear();
  subscriptions.clear();
  parked.clear();
}

void Engine::ClearStrands() {
  std::vector<std::shared_ptr<Strand>> live;
  {
    std::lock_guard lock(strandsMutex_);
    live = strands_;
  }
  live.push_back(listenerStrand_);
  for (const auto& strand : live) strand->Clear();
}

}  // namespace sim::detail
