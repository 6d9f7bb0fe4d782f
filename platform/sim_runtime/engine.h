// The simulated runtime's state behind SimRuntime and the service objects: the plant, the
// faults, the journal, the runtime's threads, the answers it keeps back and the subscriptions.
// One engine per process, living until the process exits. The lock guards the plant and the
// subscriptions; no call into a caller's object is ever made while it is held.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "host/hmi_interfaces.h"
#include "platform/sim_runtime/fault_table.h"
#include "platform/sim_runtime/journal.h"
#include "platform/sim_runtime/plant_model.h"
#include "platform/sim_runtime/runtime_pool.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "platform/sim_runtime/strand.h"

namespace sim::detail {

class TagSubscription;
class ActiveSubscription;

class Engine {
 public:
  static constexpr int kThreadCount = 4;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // CHmiRuntime::GetInterface while the runtime is installed.
  std::uint32_t Provide(const UuidVar& interfaceId, Hmi::IHmiUnknown** out);

  std::mutex& Lock() { return mutex_; }
  PlantModel& Model() { return model_; }  // requires Lock()
  FaultTable& Faults() { return faults_; }
  Journal& Records() { return journal_; }

  std::shared_ptr<Strand> NewStrand();
  // Keeps what a never-answered request holds until ReleaseParked or Reset.
  void Park(std::shared_ptr<void> held);
  void ReleaseParked();

  // The runtime takes its own reference on the subscription while it is active. Both require Lock().
  void AddSubscription(TagSubscription* subscription);
  std::shared_ptr<ActiveSubscription> RemoveSubscription(TagSubscription* subscription);
  // The active subscriptions whose end was refused (TagSubscription::KeptAfterRefusedEnd),
  // counted or ended as an accepted end would. Any thread.
  std::int64_t CountKeptAfterRefusedEnd();
  void EndKeptAfterRefusedEnd();
  // Delivers status changes to the subscriptions that hold the connections and to the
  // listener. Requires Lock(), so that deliveries keep the order of the changes.
  void Publish(const std::vector<StatusChange>& changes);
  void SetListener(StatusListener listener);
  // SimRuntime::SetUnknownNamesLeftOut; any thread.
  void SetUnknownNamesLeftOut(bool leftOut) { unknownNamesLeftOut_.store(leftOut); }
  bool UnknownNamesLeftOut() const { return unknownNamesLeftOut_.load(); }

  void Reset();

 private:
  void ClearStrands();

  std::mutex mutex_;
  PlantModel model_;                                                  // guarded by mutex_
  std::vector<std::shared_ptr<ActiveSubscription>> subscriptions_;    // guarded by mutex_
  StatusListener listener_;                                           // guarded by mutex_
  std::vector<std::shared_ptr<void>> parked_;                         // guarded by mutex_
  // A leaf lock of its own: strands are made with and without mutex_ held.
  std::mutex strandsMutex_;
  std::vector<std::shared_ptr<Strand>> strands_;  // guarded by strandsMutex_: every strand made
  std::size_t nextReuse_ = 0;                     // guarded by strandsMutex_: where NewStrand looks next
  FaultTable faults_;
  Journal journal_;
  std::atomic<bool> unknownNamesLeftOut_{false};
  // Freed only when its threads have ended (see the destructor).
  std::unique_ptr<RuntimePool> pool_;
  std::shared_ptr<Strand> listenerStrand_;
};

// Records a call in the journal and gives back its result, for one-line returns. identifiers
// as Journal::Record takes them.
std::uint32_t RecordCall(Engine& engine, JournalEntry&& entry, std::uint32_t result,
                         const DynVar* identifiers = nullptr);
std::uint32_t RecordCall(Engine& engine, Operation operation, std::uint32_t result);  // a call without arguments

// The start every request with a reply shares: the call is recorded; a null reply or a
// refusing fault ends it with a code (refused set), otherwise it goes on with its fault.
struct Admission {
  std::optional<std::uint32_t> refused;
  std::optional<Fault> fault;
  std::uint64_t call = 0;  // the journal's number of the call, for the time of its answer
};
Admission AdmitRequest(Engine& engine, JournalEntry&& entry, const void* reply, const DynVar* identifiers = nullptr);
// The same for a call whose only arguments are identifiers (recorded without a JournalEntry).
Admission AdmitRequest(Engine& engine, Operation operation, const void* reply, const DynVar& identifiers);

// What the forms of AdmitRequest share; record(result) journals the call and gives its number.
template <class TRecord>
Admission AdmitWith(Engine& engine, Operation operation, const void* reply, TRecord record) {
  if (reply == nullptr) {
    record(kCodeInvalidPointer);
    return {kCodeInvalidPointer, std::nullopt};
  }
  std::optional<Fault> fault = engine.Faults().Take(operation);
  if (fault && fault->kind == Fault::Kind::kRefuse) {
    engine.Records().MarkPlayed(record(fault->code), fault->kind);
    return {fault->code, std::nullopt};
  }
  const std::uint64_t call = record(0);
  if (fault && FaultPlays(operation, fault->kind)) engine.Records().MarkPlayed(call, fault->kind);
  return {std::nullopt, fault, call};
}

// The same for a call whose arguments fill(entry) writes into the journal (Journal::Record).
template <class TFill>
Admission AdmitRequest(Engine& engine, Operation operation, const void* reply, TFill fill) {
  return AdmitWith(engine, operation, reply,
                   [&](std::uint32_t result) { return engine.Records().Record(operation, result, fill); });
}

}  // namespace sim::detail
