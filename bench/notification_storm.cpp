/*
 * Subscribes sets of clients to a range of the plant's connections, makes those connections change
 * status, and works out timings, CPU and heap figures from what arrives. Both client sets derive
 * from StormClients and fill its tallies, one per client; delivery callbacks write the tallies
 * while the measuring thread polls them. The plant must be installed before a set is built, since
 * the constructors look up its connections, subscribe and wait for the first values. Run can then
 * be called repeatedly, because it works with differences from the counts it finds. Destruction
 * ends the subscriptions and waits until the callbacks are no longer referenced before their
 * memory goes.
 */
#include "bench/notification_storm.h"

#include <malloc.h>

#include <string>
#include <thread>

#include "bench/bench_plant.h"
#include "bench/module_client.h"
#include "bench/process_cpu.h"
#include "host/hmi_interfaces.h"
#include "host/hmi_runtime.h"
#include "host/hmi_variables.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "tests/e2e/client_values.h"

namespace bench {

namespace {

std::int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Heap bytes in use (the allocator's own count, threads' arenas included).
double HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  // Large blocks that malloc maps directly are not part of uordblks, so hblkhd is added to it.
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// ConnectionNames only counts from the start of the plant, so the leading names are built and
// skipped: first 100 and count 3 give indexes 100 to 102. Each character is narrowed on its own,
// which suits ASCII names only.
std::vector<std::string> NarrowNames(std::uint32_t first, std::uint32_t count) {
  std::vector<std::string> names;
  const std::vector<std::wstring> wide = ConnectionNames(first + count);
  for (std::uint32_t i = first; i < first + count; ++i) names.emplace_back(wide[i].begin(), wide[i].end());
  return names;
}

// ---- the module's clients ----

// A client's notification callback: counts the rows of each notification.
class ModuleStormCallback final : public HmiGfx::IConnectionSourceNotification {
 public:
  explicit ModuleStormCallback(StormTally& tally) : tally_(tally) {}
  std::uint32_t AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Reaching zero deletes nothing: the object belongs to a unique_ptr in ModuleClients, and the
  // count only tells its destructor when the module has let go.
  std::uint32_t Release() override { return references_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  CFRESULT QueryInterface(const CFUUID&, void** out) override {
    if (out == nullptr) return CF_R_INVALID_POINTER;
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }
  CFRESULT OnDataChanged(CFVARIANT, CFVARIANT connections, CFVARIANT, CFVARIANT, CFVARIANT) override {
    tally_.Add(client::Count(connections));
    return CF_S_OK;
  }
  std::uint32_t References() const { return references_.load(); }

 private:
  StormTally& tally_;
  std::atomic<std::uint32_t> references_{1};  // the client's own
};

class ModuleClients final : public StormClients {
 public:
  ModuleClients(std::uint32_t clients, std::uint32_t first, std::uint32_t items) : StormClients(first, items) {
    std::vector<client::RefParts> refs = ConnectionRefs(first + items);
    // Leaves the references of [first, first + items).
    refs.erase(refs.begin(), refs.begin() + first);
    const client::Variant subscribed = client::RefItems(refs);
    // Taken after the request's item list is built, so that list stays out of the per-item figure;
    // tallies, callbacks and sources are counted in.
    const double before = HeapInUse();
    for (std::uint32_t i = 0; i < clients; ++i) {
      // Allocated singly because the callback keeps a reference to its tally, which must not move
      // when the vector grows.
      tallies_.push_back(std::make_unique<StormTally>());
      callbacks_.push_back(std::make_unique<ModuleStormCallback>(*tallies_.back()));
      sources_.push_back(ModuleSession::Instance().NewSource());
      HmiGfx::IConnectionSourceSubscription* subscription = nullptr;
      sources_.back()->Subscribe(subscribed.Get(), callbacks_.back().get(), &subscription);
      subscriptions_.push_back(subscription);
    }
    subscribed_ = WaitForRows(items, std::chrono::seconds(20));  // the current values, delivered at once
    sim::SimRuntime::Instance().WaitIdle();
    // The runtime is idle by now, so deliveries in progress do not distort the reading. With 8
    // clients of 500 items the growth is divided by 4000; both counts must be above zero.
    bytesPerItem_ = (HeapInUse() - before) / (static_cast<double>(clients) * items);
  }
  ~ModuleClients() override {
    for (HmiGfx::IConnectionSourceSubscription* subscription : subscriptions_) {
      if (subscription == nullptr) continue;
      subscription->Unsubscribe();
      subscription->Release();
    }
    sim::SimRuntime::Instance().WaitIdle();
    for (HmiGfx::IConnectionSource* source : sources_) source->Release();
    // The module may hold a callback a little longer than its subscription. Waiting for the count
    // to fall to the client's own reference keeps the members from being destroyed under a late
    // call.
    for (const auto& callback : callbacks_) {
      while (callback->References() > 1) std::this_thread::yield();
    }
  }

 private:
  std::vector<std::unique_ptr<ModuleStormCallback>> callbacks_;
  std::vector<HmiGfx::IConnectionSource*> sources_;
  std::vector<HmiGfx::IConnectionSourceSubscription*> subscriptions_;
};

// ---- the floor's clients ----

struct FloorRow {
  std::array<std::uint32_t, 6> connection;
  std::uint32_t status;
};

// The plain client callback the floor's runtime thread calls.
class FloorClient {
 public:
  explicit FloorClient(StormTally& tally) : tally_(tally) {}
  void OnRows(const std::vector<FloorRow>& rows) { tally_.Add(rows.size()); }

 private:
  StormTally& tally_;
};

// A plain sink at the runtime: the delivered entries become rows for the client's callback.
class FloorSink final : public Hmi::ITagValueNotification {
 public:
  explicit FloorSink(FloorClient& client) : client_(client) {}
  std::uint32_t AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Release() override { return references_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  std::uint32_t QueryInterface(const UuidVar&, void** out) override {
    if (out != nullptr) *out = nullptr;
    return 0x80000009u;
  }
  void OnValues(std::uint32_t result, std::uint32_t, Hmi::ITagValueCollection* values) override {
    // The high bit of a result marks failure; such a delivery adds no rows.
    if ((result & 0x80000000u) != 0 || values == nullptr) return;
    std::vector<FloorRow> rows;
    rows.reserve(values->Count());
    Hmi::IHmiIterator<Hmi::ITagValueEntry>* it = values->Begin();
    Hmi::IHmiIterator<Hmi::ITagValueEntry>* end = values->End();
    for (; !it->IsEqual(*end); it->Advance()) {
      Hmi::ITagValueEntry* entry = it->Current();
      PerixIdentifierVar identifier;
      entry->GetIdentifier(&identifier);
      Variable* value = nullptr;
      std::uint64_t stamp = 0;
      std::uint32_t quality = 0;
      entry->GetValue(&value, &stamp, &quality);
      // A missing value or one of another type gives status 0, but the entry still counts as a
      // row.
      const auto* status = dynamic_cast<const UIntegerVar*>(value);
      rows.push_back({identifier.parts(), status != nullptr ? status->value() : 0});
    }
    // The sink has to dispose of both iterators itself.
    it->Destroy();
    end->Destroy();
    client_.OnRows(rows);
  }
  void OnValues(std::uint32_t result, std::uint32_t value, Hmi::ITagValueCollection* values,
                const Variable*) override {
    OnValues(result, value, values);
  }
  void OnQuality(std::uint32_t) override {}
  void OnState(std::uint32_t) override {}
  void OnSubscribed(std::uint32_t result, Hmi::ITagSubscription* subscription) override {
    if ((result & 0x80000000u) == 0 && subscription != nullptr) {
      // The pointer is kept beyond this call, so it needs its own reference, which ~FloorClients
      // releases after End. The release store pairs with the acquire load in Subscription(), as
      // another thread reads it.
      subscription->AddRef();
      subscription_.store(subscription, std::memory_order_release);
    }
  }
  Hmi::ITagSubscription* Subscription() const { return subscription_.load(std::memory_order_acquire); }
  std::uint32_t References() const { return references_.load(); }

 private:
  FloorClient& client_;
  std::atomic<std::uint32_t> references_{1};
  std::atomic<Hmi::ITagSubscription*> subscription_{nullptr};
};

class FloorClients final : public StormClients {
 public:
  FloorClients(std::uint32_t clients, std::uint32_t first, std::uint32_t items) : StormClients(first, items) {
    Hmi::IHmiUnknown* unknown = nullptr;
    CHmiRuntime::GetInterface(Hmi::IID_ITagValue, &unknown);
    service_ = static_cast<Hmi::ITagValue*>(unknown);
    DynVar identifiers;
    for (const std::string& name : NarrowNames(first, items)) {
      // The result is dereferenced unchecked, so every name in the range must exist in the
      // installed plant.
      PerixIdentifierVar identifier = *sim::SimRuntime::Instance().IdentifierOf(name);
      // Narrows the copied identifier to the connection's status element, the value the storm
      // changes.
      identifier.setPart(PerixIdentifierVar::kElementPart, sim::kElementStatus);
      identifiers.append(identifier);
    }
    const double before = HeapInUse();
    for (std::uint32_t i = 0; i < clients; ++i) {
      tallies_.push_back(std::make_unique<StormTally>());
      clients_.push_back(std::make_unique<FloorClient>(*tallies_.back()));
      sinks_.push_back(std::make_unique<FloorSink>(*clients_.back()));
      service_->SubscribeTags(identifiers, sinks_.back().get());
    }
    subscribed_ = WaitForRows(items, std::chrono::seconds(20));
    sim::SimRuntime::Instance().WaitIdle();
    bytesPerItem_ = (HeapInUse() - before) / (static_cast<double>(clients) * items);
  }
  ~FloorClients() override {
    for (const auto& sink : sinks_) {
      if (Hmi::ITagSubscription* subscription = sink->Subscription()) {
        subscription->End();
        subscription->Release();
      }
    }
    sim::SimRuntime::Instance().WaitIdle();
    for (const auto& sink : sinks_) {
      while (sink->References() > 1) std::this_thread::yield();
    }
    if (service_ != nullptr) service_->Release();
  }

 private:
  Hmi::ITagValue* service_ = nullptr;
  std::vector<std::unique_ptr<FloorClient>> clients_;
  std::vector<std::unique_ptr<FloorSink>> sinks_;
};

}  // namespace

void StormTally::Add(std::uint64_t rows) {
  // Stamped before the rows are added: the release in fetch_add means a reader that sees the new
  // count through Rows() also sees an arrival time at least this recent.
  last_.store(SteadyNow(), std::memory_order_relaxed);
  rows_.fetch_add(rows, std::memory_order_acq_rel);
}

bool StormClients::WaitForRows(std::uint64_t rows, std::chrono::milliseconds timeout) const {
  // One deadline covers all clients, which are waited for in turn. The row target is a total since
  // subscribing, not since the call.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (const auto& tally : tallies_) {
    while (tally->Rows() < rows) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // A sleeping poll: the arrival is stamped where it happens, and spinning would take
      // the CPU the deliveries need (and count as theirs).
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  return true;
}

// changes should not exceed the set's items: connections past the range bring these clients no
// rows, and the wait would last until the timeout.
StormFigures StormClients::Run(std::uint32_t changes, std::chrono::milliseconds timeout) {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  const std::vector<std::string> names = NarrowNames(first_, changes);
  std::uint64_t before = 0;
  for (const auto& tally : tallies_) before += tally->Rows();
  // The first client's count serves as everyone's starting point, so clients must start level.
  // With 3 clients at 500 rows and 100 changes, before is 1500, each client is awaited at 700, and
  // 600 new rows are expected.
  const std::uint64_t each = tallies_.empty() ? 0 : tallies_.front()->Rows();

  StormFigures figures;
  const std::uint64_t cpu = ProcessCpuNanoseconds();
  const std::int64_t start = SteadyNow();
  for (const std::string& name : names) runtime.SetStatus(name, sim::kStatusDisturbed);
  // Restoring the status in a second pass gives each client its second row per connection and
  // leaves the connections connected for the next Run.
  for (const std::string& name : names) runtime.SetStatus(name, sim::kStatusConnected);
  figures.changeSeconds = static_cast<double>(SteadyNow() - start) * 1e-9;
  // A timeout is not reported here; it shows as receivedRows below expectedRows.
  WaitForRows(each + 2ull * changes, timeout);
  // Covers the whole process, so making the changes and polling are included too.
  const double spent = static_cast<double>(ProcessCpuNanoseconds() - cpu);

  figures.expectedRows = 2ull * changes * tallies_.size();
  std::int64_t earliest = INT64_MAX;
  std::int64_t latest = 0;
  for (const auto& tally : tallies_) {
    figures.receivedRows += tally->Rows();
    // Compares each client's last arrival, so earliest is the client that finished first, not the
    // first notification.
    earliest = std::min(earliest, tally->LastArrival());
    latest = std::max(latest, tally->LastArrival());
  }
  figures.receivedRows -= before;
  figures.firstClientSeconds = static_cast<double>(earliest - start) * 1e-9;
  figures.lastClientSeconds = static_cast<double>(latest - start) * 1e-9;
  figures.cpuNsPerRow = figures.receivedRows != 0 ? spent / static_cast<double>(figures.receivedRows) : 0;
  // Lets late deliveries finish before the next Run takes its starting counts.
  runtime.WaitIdle();
  return figures;
}

void InstallStormPlant(std::uint32_t connections) {
  ModuleSession::Instance();  // the session installs a plant of its own when it starts
  InstallPlant(connections);
}

// Returns only after subscribing and waiting up to 20 seconds for the current values; Subscribed()
// tells whether they came.
std::unique_ptr<StormClients> ModuleStormClients(std::uint32_t clients, std::uint32_t first, std::uint32_t items) {
  return std::make_unique<ModuleClients>(clients, first, items);
}

std::unique_ptr<StormClients> FloorStormClients(std::uint32_t clients, std::uint32_t first, std::uint32_t items) {
  return std::make_unique<FloorClients>(clients, first, items);
}

}  // namespace bench
