// SimRuntime: the control surface over the engine. Model changes and queries take the
// engine's lock; status changes are published under it so deliveries keep their order.
#include "platform/sim_runtime/sim_runtime.h"

#include <utility>

#include "platform/runtime/runtime_provider.h"
#include "platform/sim_runtime/engine.h"
#include "platform/sim_runtime/tracking.h"

namespace sim {

// Deriving from the engine lets the public header declare State by name alone, without including
// the engine.
struct SimRuntime::State : detail::Engine {};

// Built at the first call; the language makes that initialisation happen once even when several
// threads arrive together.
SimRuntime& SimRuntime::Instance() {
  static SimRuntime instance;
  return instance;
}

SimRuntime::SimRuntime() : state_(new State()) {}

// Runs at process exit. The runtime API's provider slot is not touched here: it was made
// after this object, so it is already gone.
SimRuntime::~SimRuntime() { delete state_; }

// The provider captures the state pointer itself. It stays valid across Reset, which works on the
// same State, and is deleted only with this object.
void SimRuntime::Install() {
  State* state = state_;
  hmi_standin::SetInterfaceProvider(
      [state](const UuidVar& interfaceId, Hmi::IHmiUnknown** out) { return state->Provide(interfaceId, out); });
}

// Only the provider is taken away. The model, faults and journal stay, and a later Install serves
// them again.
void SimRuntime::Uninstall() { hmi_standin::ClearInterfaceProvider(); }

void SimRuntime::Reset() { state_->Reset(); }

void SimRuntime::AddSystem(const SystemModel& system) {
  std::lock_guard lock(state_->Lock());
  state_->Model().AddSystem(system);
}

std::optional<PerixIdentifierVar> SimRuntime::AddConnection(ConnectionModel connection) {
  std::lock_guard lock(state_->Lock());
  return state_->Model().AddConnection(std::move(connection));
}

// The returned copy is made before the lock guard is destroyed, so the caller never reads the
// model's own vector unlocked. Connections works the same way.
std::vector<SystemModel> SimRuntime::Systems() const {
  std::lock_guard lock(state_->Lock());
  return state_->Model().Systems();
}

std::vector<ConnectionModel> SimRuntime::Connections() const {
  std::lock_guard lock(state_->Lock());
  return state_->Model().Connections();
}

// Gives a copy rather than the model's pointer, because the connection may change or be cleared as
// soon as the lock is released. Changing the copy does not change the plant.
std::optional<ConnectionModel> SimRuntime::FindConnection(const std::string& fullName) const {
  std::lock_guard lock(state_->Lock());
  const ConnectionModel* connection = state_->Model().FindByName(fullName);
  return connection != nullptr ? std::optional(*connection) : std::nullopt;
}

std::optional<PerixIdentifierVar> SimRuntime::IdentifierOf(const std::string& fullName) const {
  std::lock_guard lock(state_->Lock());
  const ConnectionModel* connection = state_->Model().FindByName(fullName);
  return connection != nullptr ? std::optional(detail::PlantModel::IdentifierOf(*connection)) : std::nullopt;
}

// The lookup and the building of the name share one lock, so the connection cannot disappear
// between them.
std::optional<std::string> SimRuntime::FullNameOf(const PerixIdentifierVar& identifier) const {
  std::lock_guard lock(state_->Lock());
  const ConnectionModel* connection = state_->Model().Find(identifier);
  return connection != nullptr ? std::optional(state_->Model().FullName(*connection)) : std::nullopt;
}

std::optional<std::uint32_t> SimRuntime::SystemIdOf(const std::string& systemName) const {
  std::lock_guard lock(state_->Lock());
  const SystemModel* system = state_->Model().FindSystemByName(systemName);
  return system != nullptr ? std::optional(system->id) : std::nullopt;
}

// The result tells whether the name is known, not whether anything changed: setting
// kStatusConnected on a connected connection returns true and publishes nothing.
bool SimRuntime::SetStatus(const std::string& fullName, std::uint32_t status) {
  std::lock_guard lock(state_->Lock());
  ConnectionModel* connection = state_->Model().FindByName(fullName);
  if (connection == nullptr) return false;
  if (auto change = state_->Model().SetStatus(*connection, status)) state_->Publish({*change});
  return true;
}

void SimRuntime::SetStatusListener(StatusListener listener) { state_->SetListener(std::move(listener)); }

void SimRuntime::InjectFault(Operation operation, const Fault& fault) { state_->Faults().Set(operation, fault); }

void SimRuntime::ClearFaults() { state_->Faults().Clear(); }

void SimRuntime::SetUnknownNamesLeftOut(bool leftOut) { state_->SetUnknownNamesLeftOut(leftOut); }

std::vector<JournalEntry> SimRuntime::Journal() const { return state_->Records().Entries(); }

std::uint64_t SimRuntime::JournalDropped() const { return state_->Records().Dropped(); }

void SimRuntime::ClearJournal() { state_->Records().Clear(); }

// The values are read one after another, not as one snapshot, so while answers are running they
// may belong to slightly different moments. Wait for idle first when comparing two results.
Tracking SimRuntime::Counts() const {
  const detail::Counters& counters = detail::TheCounters();
  Tracking counts;
  counts.liveObjects = counters.liveObjects.load();
  counts.heldReplies = counters.heldReplies.load();
  counts.heldSinks = counters.heldSinks.load();
  counts.pendingAnswers = detail::ThePendingWork().Count();
  counts.activeSubscriptions = counters.activeSubscriptions.load();
  return counts;
}

// Waits on the same count that Counts reports as pendingAnswers. The engine's lock is not taken
// here, so a long wait does not keep other callers from the model.
bool SimRuntime::WaitIdle(std::chrono::milliseconds timeout) const { return detail::ThePendingWork().WaitZero(timeout); }

void SimRuntime::ReleaseUnanswered() { state_->ReleaseParked(); }

std::int64_t SimRuntime::KeptAfterRefusedEnd() const { return state_->CountKeptAfterRefusedEnd(); }

void SimRuntime::EndKeptAfterRefusedEnd() { state_->EndKeptAfterRefusedEnd(); }

// The index is thread-local and set when a pool thread starts its loop; other threads keep
// kAnyThread, so this needs no lock.
bool SimRuntime::IsRuntimeThread() { return detail::RuntimePool::CurrentThreadIndex() != detail::RuntimePool::kAnyThread; }

}  // namespace sim
