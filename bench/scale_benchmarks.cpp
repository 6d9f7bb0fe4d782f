// Costs as the plant grows to 1k, 10k and 100k connections: each should grow linearly, so a
// figure at 100k costs at most about ten times its figure at 10k.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "bench/bench_plant.h"
#include "bench/client_window.h"
#include "bench/module_client.h"
#include "bench/notification_storm.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace bench {

namespace {

constexpr std::uint32_t kItems = 10000;  // items of the status and parameter figures

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("connections")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
  b->Iterations(1);  // one run each; scripts/bench repeats them
}

void BM_ScalePlantInstall(benchmark::State& state) {
  ModuleSession::Instance();
  InstallPlant(0);  // the plant before goes outside the timing
  for (auto _ : state) InstallPlant(static_cast<std::uint32_t>(state.range(0)));
}
BENCHMARK(BM_ScalePlantInstall)->Apply(Sizes);

void BM_ScaleReadAllByPattern(benchmark::State& state) {
  SourceClient client;  // first: the session installs a plant of its own when it starts
  InstallPlant(static_cast<std::uint32_t>(state.range(0)));
  const client::Variant allSystems;  // empty: every system
  const client::String pattern(L"*");
  for (auto _ : state) {
    client.Run([&] { client.source->ReadConnections(allSystems.Get(), pattern.Get(), &client.callback); });
  }
  state.counters["rows"] = static_cast<double>(client.callback.Rows());
}
BENCHMARK(BM_ScaleReadAllByPattern)->Apply(Sizes);

void BM_ScaleStatus10k(benchmark::State& state) {
  const auto size = static_cast<std::uint32_t>(state.range(0));
  SourceClient client;
  InstallPlant(size);
  const client::Variant items = client::RefItems(ConnectionRefs(std::min(size, kItems)));
  for (auto _ : state) client.Run([&] { client.source->GetConnectionStatus(items.Get(), &client.callback); });
}
BENCHMARK(BM_ScaleStatus10k)->Apply(Sizes);

void BM_ScaleParams10kKeys(benchmark::State& state) {
  SourceClient client;  // first: the session installs a plant of its own when it starts
  InstallPlant(static_cast<std::uint32_t>(state.range(0)));
  std::vector<std::wstring> keys;
  std::vector<std::wstring> values;
  for (std::uint32_t i = 0; i < kItems; ++i) {
    keys.push_back(i == 0 ? L"ip" : L"key" + std::to_wstring(i));
    values.push_back(L"value" + std::to_wstring(i));
  }
  const client::Variant keyArray = client::StringArray(keys);
  const client::Variant valueArray = client::StringArray(values);
  const client::Sref connection = client::Sref::ByRef(ConnectionRefs(1).front());
  for (auto _ : state) {
    client.Run([&] {
      client.source->ChangeConnParameters(connection.Get(), keyArray.Get(), valueArray.Get(), &client.callback);
    });
  }
}
BENCHMARK(BM_ScaleParams10kKeys)->Apply(Sizes);

void BM_ScaleSubscription10k(benchmark::State& state) {
  const auto size = static_cast<std::uint32_t>(state.range(0));
  SourceClient client;
  InstallPlant(size);
  const std::uint32_t count = std::min(size, kItems);
  const client::Variant items = client::RefItems(ConnectionRefs(count));
  const std::vector<std::wstring> names = ConnectionNames(count);
  for (auto _ : state) {
    HmiGfx::IConnectionSourceSubscription* subscription = nullptr;
    client.source->Subscribe(items.Get(), &client.callback, &subscription);
    const std::uint64_t before = client.callback.Notifications();
    for (const std::wstring& name : names) {
      sim::SimRuntime::Instance().SetStatus(std::string(name.begin(), name.end()), sim::kStatusDisturbed);
    }
    // Every connection's change delivered: the current values at once, then one change each.
    while (client.callback.Notifications() < before + count) std::this_thread::yield();
    if (subscription != nullptr) {
      subscription->Unsubscribe();
      subscription->Release();
    }
    sim::SimRuntime::Instance().WaitIdle();
  }
}
BENCHMARK(BM_ScaleSubscription10k)->Apply(Sizes);

// A notification storm over as many subscribed items as the plant has connections: 1000 of
// them change status and back (notification_storm.h); timed until the last notification reached
// the client, the subscribing outside the timing.
void BM_ScaleStorm(benchmark::State& state) {
  const auto size = static_cast<std::uint32_t>(state.range(0));
  InstallStormPlant(size);
  const std::unique_ptr<StormClients> clients = ModuleStormClients(1, 0, size);
  if (!clients->Subscribed()) {
    state.SkipWithError("the subscription did not start");
    return;
  }
  std::uint64_t lost = 0;
  for (auto _ : state) {
    const StormFigures figures = clients->Run(std::min<std::uint32_t>(size, 1000));
    state.SetIterationTime(figures.lastClientSeconds);
    lost += figures.expectedRows - std::min(figures.expectedRows, figures.receivedRows);
  }
  state.counters["bytes_per_item"] = clients->BytesPerItem();
  if (lost != 0) state.SkipWithError("notifications were lost");
}
BENCHMARK(BM_ScaleStorm)
    ->ArgName("connections")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

}  // namespace bench
