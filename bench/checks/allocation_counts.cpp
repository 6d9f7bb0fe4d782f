// Allocation counts of the module, deterministic and so checked: a 1-item status request
// through the loaded plug-in against the simulated runtime, counted by the library that asked
// (counting_allocator.h), and a read answer per row: the read reply built from a runtime
// answer of 1000 entries and handed over to the client's callback, as the read command does.
// A read through the plug-in, with the resolution of its items, is shown beside it.
// Usage: allocation_counts [status_limit row_limit [runtime_limit]]; exit status 1 when a count
// is above its limit (status_limit: the module's per status request; runtime_limit: the
// simulated runtime's per status request).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "bench/bench_lists.h"
#include "bench/bench_plant.h"
#include "bench/checks/counting_allocator.h"
#include "bench/module_client.h"
#include "commands/connection_read_command_base.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace {

constexpr const char* kModule = "vcs_connection_source";

// One request, over when the module has let go of the callback and the runtime is idle.
struct Client : bench::SourceClient {
  void Run(const std::function<void()>& request) {
    SourceClient::Run(request);
    WaitForCallbackRelease();
    sim::SimRuntime::Instance().WaitIdle();
  }
};

// Allocations per layer of count runs of request, after a few runs that warm up.
std::map<std::string, std::uint64_t> Count(Client& client, const std::function<void()>& request, int count,
                                           bool direct = false) {
  for (int i = 0; i < 5; ++i) client.Run(request);
  alloc_check::StartCounting();
  for (int i = 0; i < count; ++i) client.Run(request);
  alloc_check::StopCounting();
  return direct ? alloc_check::DirectLayers() : alloc_check::Layers();
}

void Print(const char* what, const std::map<std::string, std::uint64_t>& layers, double divisor) {
  std::printf("%s:", what);
  for (const auto& [layer, count] : layers) std::printf(" %s %.2f", layer.c_str(), static_cast<double>(count) / divisor);
  std::printf("\n");
}

// Allocations of building a read answer of rows rows and handing it over.
std::uint64_t ReadAnswerAllocations(std::uint32_t rows) {
  const bench::ReadInputs inputs(rows);
  bench::BorrowingReader reader;
  const HmiGfx::ReadCallbackChannel channel(&reader);
  const auto answer = [&] {
    HmiGfx::ReadCallbackChannel::Variants variants;
    HmiGfx::CConnectionReadCommandBase::BuildReadReply(inputs.names, inputs.unresolved, CF_S_OK, inputs.lists,
                                                       variants);
    channel.HandOver(variants);
  };
  answer();
  alloc_check::StartCounting();
  answer();
  alloc_check::StopCounting();
  std::uint64_t total = 0;
  for (const auto& [layer, count] : alloc_check::DirectLayers()) total += count;
  if (const char* dump = std::getenv("VCS_ALLOC_ANSWER_FRAMES"); dump != nullptr && rows >= 1000) {
    Print("  read answer, per row, by the library that allocated", alloc_check::DirectLayers(), rows);
    std::FILE* out = std::fopen(dump, "w");
    alloc_check::DumpFrames("program", out);
    std::fclose(out);
  }
  return total;
}

// Per row: the difference between two sizes, so that what an answer costs once does not count.
double ReadAnswerPerRow(std::uint32_t small, std::uint32_t large) {
  const std::uint64_t few = ReadAnswerAllocations(small);
  const std::uint64_t many = ReadAnswerAllocations(large);
  return static_cast<double>(many - std::min(many, few)) / (large - small);
}

double Of(const std::map<std::string, std::uint64_t>& layers, const char* layer) {
  const auto it = layers.find(layer);
  return it == layers.end() ? 0.0 : static_cast<double>(it->second);
}

}  // namespace

int main(int argc, char** argv) {
  const double statusLimit = argc > 2 ? std::atof(argv[1]) : 1e9;
  const double rowLimit = argc > 2 ? std::atof(argv[2]) : 1e9;
  const double runtimeLimit = argc > 3 ? std::atof(argv[3]) : 1e9;
  int failures = 0;
  {
    bench::InstallPlant(1024);
    Client client;

    constexpr int kRequests = 50;
    const client::Variant one = client::RefItems(bench::ConnectionRefs(1));
    const auto status = [&] { client.source->GetConnectionStatus(one.Get(), &client.callback); };
    const auto layers = Count(client, status, kRequests);
    Print("status request, 1 item by REF, per request, by the layer that asked", layers, kRequests);
    Print("  by the library that allocated", Count(client, status, kRequests, true), kRequests);
    if (const char* dump = std::getenv("VCS_ALLOC_FRAMES")) {
      Count(client, status, 1);
      std::FILE* out = std::fopen(dump, "w");
      alloc_check::DumpFrames(std::getenv("VCS_ALLOC_LIBRARY") != nullptr ? std::getenv("VCS_ALLOC_LIBRARY") : kModule, out);
      std::fclose(out);
    }
    const double module = Of(layers, kModule) / kRequests;
    std::printf("  module: %.2f (limit %g)\n", module, statusLimit);
    if (module > statusLimit) ++failures;
    if (module == 0) {
      std::printf("  cannot measure: no allocation of the module was counted\n");
      ++failures;
    }
    const double runtime = Of(layers, "sim_runtime") / kRequests;
    std::printf("  simulated runtime: %.2f (limit %g)\n", runtime, runtimeLimit);
    if (runtime > runtimeLimit) ++failures;

    constexpr std::uint32_t kSmall = 100;
    constexpr std::uint32_t kLarge = 1000;
    const client::Variant small = client::RefItems(bench::ConnectionRefs(kSmall));
    const client::Variant large = client::RefItems(bench::ConnectionRefs(kLarge));
    const auto smallLayers = Count(client, [&] { client.source->ReadConnections(small.Get(), &client.callback); }, 1);
    const auto largeLayers = Count(client, [&] { client.source->ReadConnections(large.Get(), &client.callback); }, 1);
    if (const char* dump = std::getenv("VCS_ALLOC_READ_FRAMES")) {
      std::FILE* out = std::fopen(dump, "w");
      alloc_check::DumpFrames(kModule, out);
      std::fclose(out);
    }
    std::map<std::string, std::uint64_t> rows;
    for (const auto& [layer, count] : largeLayers) {
      const auto it = smallLayers.find(layer);
      rows[layer] = count - std::min<std::uint64_t>(count, it == smallLayers.end() ? 0 : it->second);
    }
    Print("read of connections by REF through the plug-in, per row (1000 rows less 100 rows), with the "
          "resolution of the items, by the layer that asked",
          rows, kLarge - kSmall);
    const double perRow = ReadAnswerPerRow(kSmall, kLarge);
    std::printf("read answer with its hand-over, per row (%u rows less %u rows): %.2f (limit %g)\n", kLarge, kSmall,
                perRow, rowLimit);
    if (perRow > rowLimit) ++failures;
    if (client.callback.Failures() != 0) {
      std::printf("a request failed\n");
      ++failures;
    }
  }
  bench::ModuleSession::Shutdown();
  return failures == 0 ? 0 : 1;
}
