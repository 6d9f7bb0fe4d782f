// The road of one request, and many in flight: the floor (bench/request_floor.h) and the
// module's status request through the loaded plug-in, side by side. Latency figures keep one
// request in flight; throughput figures keep 16 or 256 in flight from four client threads.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "bench/bench_plant.h"
#include "bench/client_window.h"
#include "bench/module_client.h"
#include "bench/process_cpu.h"
#include "bench/request_floor.h"

namespace bench {

namespace {

constexpr int kClientThreads = 4;
constexpr int kRequestsPerBatch = 2048;  // per throughput iteration, over all client threads
constexpr std::uint32_t kRequestPlant = 64;

// CPU of the whole process per request, and CPU / wall.
void CountCpu(benchmark::State& state, std::uint64_t cpuStart, std::uint64_t requests, double wallSeconds) {
  const double cpu = static_cast<double>(ProcessCpuNanoseconds() - cpuStart);
  state.counters["cpu_ns_per_req"] = requests != 0 ? cpu / static_cast<double>(requests) : 0.0;
  state.counters["cpu_per_wall"] = wallSeconds > 0 ? cpu / 1e9 / wallSeconds : 0.0;
}

// One request at a time: each iteration posts it and waits for its callback.
template <class TSubmit>
void RunLatency(benchmark::State& state, ClientWindow& window, TSubmit submit) {
  const std::uint64_t cpuStart = ProcessCpuNanoseconds();
  const auto wallStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    window.Acquire(1);
    submit();
    window.WaitIdle();
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
  CountCpu(state, cpuStart, state.iterations(), wall.count());
}

// Each iteration: kRequestsPerBatch requests from kClientThreads threads, each keeping its
// share of inFlight posted. makeClient(index, window) gives a thread's submit function.
using Submit = std::function<void()>;
void RunThroughput(benchmark::State& state, int inFlight,
                   const std::function<Submit(int, ClientWindow&)>& makeClient) {
  std::vector<std::unique_ptr<ClientWindow>> windows;
  std::vector<Submit> submits;
  for (int i = 0; i < kClientThreads; ++i) {
    windows.push_back(std::make_unique<ClientWindow>());
    submits.push_back(makeClient(i, *windows.back()));
  }
  const int window = inFlight / kClientThreads;
  const std::uint64_t cpuStart = ProcessCpuNanoseconds();
  const auto wallStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kClientThreads; ++i) {
      threads.emplace_back([&, i] {
        for (int n = 0; n < kRequestsPerBatch / kClientThreads; ++n) {
          windows[i]->Acquire(window);
          submits[i]();
        }
        windows[i]->WaitIdle();
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
  const std::uint64_t requests = state.iterations() * kRequestsPerBatch;
  state.SetItemsProcessed(static_cast<std::int64_t>(requests));
  CountCpu(state, cpuStart, requests, wall.count());
}

// ---- the floor ----

void BM_FloorRequest(benchmark::State& state) {
  const bool lookup = state.range(0) == 6;
  RequestFloor floor;
  ClientWindow window;
  RunLatency(state, window, [&] { floor.Post(&window, lookup); });
}
BENCHMARK(BM_FloorRequest)->ArgName("hops")->Arg(4)->Arg(6)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FloorThroughput(benchmark::State& state) {
  const bool lookup = state.range(0) == 6;
  RequestFloor floor;
  RunThroughput(state, static_cast<int>(state.range(1)), [&](int, ClientWindow& window) -> Submit {
    return [&floor, &window, lookup] { floor.Post(&window, lookup); };
  });
}
BENCHMARK(BM_FloorThroughput)
    ->ArgNames({"hops", "inflight"})
    ->ArgsProduct({{4, 6}, {16, 256}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- the module ----

enum class Naming { kByRef, kByName };

client::Variant StatusItems(Naming naming, std::uint32_t count) {
  return naming == Naming::kByRef ? client::RefItems(ConnectionRefs(count)) : client::NameItems(ConnectionNames(count));
}

// A connection source and its callback for one client thread; released at destruction.
struct ModuleClient {
  explicit ModuleClient(ClientWindow& window) : callback(window), source(ModuleSession::Instance().NewSource()) {}
  // The module lets go of the callback just after calling it; wait for that before freeing it.
  ~ModuleClient() {
    while (callback.References() > 1) std::this_thread::yield();
    source->Release();
    callback.Release();
  }
  void Status(const client::Variant& items) { source->GetConnectionStatus(items.Get(), &callback); }

  WindowCallback callback;
  HmiGfx::IConnectionSource* source;
};

void BM_ModuleStatus(benchmark::State& state) {
  InstallPlant(kRequestPlant);
  const auto naming = static_cast<Naming>(state.range(0));
  const client::Variant items = StatusItems(naming, static_cast<std::uint32_t>(state.range(1)));
  ClientWindow window;
  ModuleClient client(window);
  RunLatency(state, window, [&] { client.Status(items); });
  if (client.callback.Failures() != 0) state.SkipWithError("a status request failed");
}
BENCHMARK(BM_ModuleStatus)
    ->ArgNames({"by_name", "items"})
    ->ArgsProduct({{0, 1}, {1, 10}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ModuleThroughput(benchmark::State& state) {
  InstallPlant(kRequestPlant);
  const auto naming = static_cast<Naming>(state.range(0));
  const client::Variant items = StatusItems(naming, 1);
  std::vector<std::unique_ptr<ModuleClient>> clients;
  RunThroughput(state, static_cast<int>(state.range(1)), [&](int, ClientWindow& window) -> Submit {
    clients.push_back(std::make_unique<ModuleClient>(window));
    ModuleClient* client = clients.back().get();
    return [client, &items] { client->Status(items); };
  });
  for (const auto& client : clients) {
    if (client->callback.Failures() != 0) state.SkipWithError("a status request failed");
  }
}
BENCHMARK(BM_ModuleThroughput)
    ->ArgNames({"by_name", "inflight"})
    ->ArgsProduct({{0, 1}, {16, 256}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace bench
