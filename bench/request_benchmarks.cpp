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
#include "bench/thread_cpu.h"

namespace bench {

namespace {

constexpr int kClientThreads = 4;
constexpr int kRequestsPerBatch = 2048;  // per throughput iteration, over all client threads
constexpr std::uint32_t kRequestPlant = 64;

// The threads that carry a request: the worker, which runs one request at a time, and the
// runtime's threads.
struct RequestThreads {
  const char* worker;
  const char* runtime;
};
constexpr RequestThreads kFloorThreads{RequestFloor::kWorkerThread, RequestFloor::kRuntimeThread};
constexpr RequestThreads kModuleThreads{"ConnectionTread", "sim-runtime-"};

// CPU of the process, of the worker and of the runtime's threads, from one point on.
class CpuMeter {
 public:
  explicit CpuMeter(const RequestThreads& threads)
      : threads_(threads),
        process_(ProcessCpuNanoseconds()),
        worker_(ThreadCpuNanoseconds(threads.worker)),
        runtime_(ThreadCpuNanoseconds(threads.runtime)),
        wallStart_(std::chrono::steady_clock::now()) {}

  // CPU per request (process, worker, runtime) and process CPU / wall.
  void Count(benchmark::State& state, std::uint64_t requests) const {
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart_;
    const double cpu = static_cast<double>(ProcessCpuNanoseconds() - process_);
    state.counters["cpu_ns_per_req"] = PerRequest(cpu, requests);
    state.counters["worker_cpu_ns_per_req"] =
        PerRequest(static_cast<double>(ThreadCpuNanoseconds(threads_.worker) - worker_), requests);
    state.counters["runtime_cpu_ns_per_req"] =
        PerRequest(static_cast<double>(ThreadCpuNanoseconds(threads_.runtime) - runtime_), requests);
    state.counters["cpu_per_wall"] = wall.count() > 0 ? cpu / 1e9 / wall.count() : 0.0;
  }

 private:
  static double PerRequest(double nanoseconds, std::uint64_t requests) {
    return requests != 0 ? nanoseconds / static_cast<double>(requests) : 0.0;
  }
  RequestThreads threads_;
  std::uint64_t process_;
  std::uint64_t worker_;
  std::uint64_t runtime_;
  std::chrono::steady_clock::time_point wallStart_;
};

// One request at a time: each iteration posts it and waits for its callback.
template <class TSubmit>
void RunLatency(benchmark::State& state, const RequestThreads& threads, ClientWindow& window, TSubmit submit) {
  const CpuMeter meter(threads);
  for (auto _ : state) {
    window.Acquire(1);
    submit();
    window.WaitIdle();
  }
  meter.Count(state, state.iterations());
}

// Each iteration: kRequestsPerBatch requests from kClientThreads threads, each keeping its
// share of inFlight posted. makeClient(index, window) gives a thread's submit function.
using Submit = std::function<void()>;
void RunThroughput(benchmark::State& state, const RequestThreads& threads, int inFlight,
                   const std::function<Submit(int, ClientWindow&)>& makeClient) {
  std::vector<std::unique_ptr<ClientWindow>> windows;
  std::vector<Submit> submits;
  for (int i = 0; i < kClientThreads; ++i) {
    windows.push_back(std::make_unique<ClientWindow>());
    submits.push_back(makeClient(i, *windows.back()));
  }
  const int window = inFlight / kClientThreads;
  const CpuMeter meter(threads);
  for (auto _ : state) {
    std::vector<std::thread> clientThreads;
    for (int i = 0; i < kClientThreads; ++i) {
      clientThreads.emplace_back([&, i] {
        for (int n = 0; n < kRequestsPerBatch / kClientThreads; ++n) {
          windows[i]->Acquire(window);
          submits[i]();
        }
        windows[i]->WaitIdle();
      });
    }
    for (std::thread& thread : clientThreads) thread.join();
  }
  const std::uint64_t requests = state.iterations() * kRequestsPerBatch;
  state.SetItemsProcessed(static_cast<std::int64_t>(requests));
  meter.Count(state, requests);
}

// ---- the floor ----

void BM_FloorRequest(benchmark::State& state) {
  const bool lookup = state.range(0) == 6;
  RequestFloor floor;
  ClientWindow window;
  RunLatency(state, kFloorThreads, window, [&] { floor.Post(&window, lookup); });
}
BENCHMARK(BM_FloorRequest)->ArgName("hops")->Arg(4)->Arg(6)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FloorThroughput(benchmark::State& state) {
  const bool lookup = state.range(0) == 6;
  RequestFloor floor;
  RunThroughput(state, kFloorThreads, static_cast<int>(state.range(1)), [&](int, ClientWindow& window) -> Submit {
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
  RunLatency(state, kModuleThreads, window, [&] { client.Status(items); });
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
  RunThroughput(state, kModuleThreads, static_cast<int>(state.range(1)), [&](int, ClientWindow& window) -> Submit {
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
