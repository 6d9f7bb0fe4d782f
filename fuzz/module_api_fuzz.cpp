// Fuzz target: the module's public API through the loaded plug-in, against the simulated
// runtime with the standard plant. An input is a client's session: one to three components,
// then calls of every operation of the component and of the subscription handles with any
// framework values, mixed with runtime faults. Afterwards every accepted request must have
// completed exactly once, every refused one never, and every reference must be back: the
// runtime holds nothing (but the subscriptions it refused to end), no worker is left, every
// callback and framework value is freed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/client_driver.h"
#include "fuzz/support/end_state.h"
#include "fuzz/support/fault_maker.h"
#include "fuzz/support/held_back.h"
#include "fuzz/support/verbose_log.h"
#include "platform/os/environment.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "platform/system_source/system_source_control.h"
#include "platform/trace/trace_control.h"
#include "tests/e2e/plugin_module.h"
#include "tests/support/sim_runtime_fixture.h"

namespace {

constexpr std::chrono::milliseconds kLimit{5000};

// Loaded once and never closed: the fuzzer's coverage tables point into the library.
client::PluginModule& Plugin() {
  static client::PluginModule* plugin = [] {
    auto* loaded = new client::PluginModule(VCS_PLUGIN_PATH);
    if (!loaded->Loaded() || loaded->Init() != 0) {
      std::fprintf(stderr, "the plug-in cannot be used: %s\n", loaded->Error().c_str());
      std::abort();
    }
    return loaded;
  }();
  return *plugin;
}

void Fail(const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) std::fprintf(stderr, "module_api_fuzz: %s\n", problem.c_str());
  if (fuzz_support::Verbose()) {
    for (const sim::JournalEntry& call : sim::SimRuntime::Instance().Journal()) {
      fuzz_support::Log(std::string("runtime call ") + sim::OperationName(call.operation) + " -> " +
                        std::to_string(call.result));
    }
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A runtime that never answers must not hold a worker for ever.
  if (std::getenv("VCS_WAIT_LIMIT_MS") == nullptr) vcs_os::SetEnvironment("VCS_WAIT_LIMIT_MS", "200");
  trace_standin::SetStderrOutput(false);
  trace_standin::SetSettings(5u | (1u << trace_standin::FlagIndex("CALLCHECKS")));
  sim::SimRuntime::Instance().Install();
  system_source_standin::Install();
  Plugin();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const fuzz_support::HeldBack held = fuzz_support::CurrentlyHeldBack();
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  runtime.Reset();
  sim_test::BuildStandardPlant(runtime);
  const client::FrameworkValues before = client::FrameworkValues::Now();
  std::vector<std::string> problems;
  {
    fuzz_support::RequestLedger ledger;
    fuzz_support::ClientDriver driver(data, ledger, {.dropHandles = !held.dropHandles});
    std::vector<HmiGfx::IConnectionSource*> sources;
    const int count = data.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < count; ++i) {
      if (HmiGfx::IConnectionSource* source = Plugin().CreateSource()) sources.push_back(source);
    }
    if (sources.empty()) Fail({"no component could be created"});
    for (int step = 0; step < 32 && data.remaining_bytes() > 0; ++step) {
      if (data.ConsumeIntegralInRange(0, 5) == 0) {
        fuzz_support::InjectRandomFault(data, held);
        continue;
      }
      fuzz_support::ValueMaker values(data);  // freed right after the call: the module must copy
      driver.Act(*sources[data.ConsumeIntegralInRange<std::size_t>(0, sources.size() - 1)], values);
    }
    runtime.ClearFaults();
    const bool releaseFirst = !held.releaseInFlight && data.ConsumeBool();
    if (releaseFirst) {
      fuzz_support::Log("components released with requests in flight");
      driver.EndSubscriptions();
      for (HmiGfx::IConnectionSource* source : sources) source->Release();
    }
    driver.EndSubscriptions();
    ledger.Settle(kLimit, problems);
    if (!releaseFirst) {
      for (HmiGfx::IConnectionSource* source : sources) {
        if (const std::uint32_t left = source->Release(); left != 0) {
          problems.push_back("a component kept " + std::to_string(left) + " references at its last release");
        }
      }
    }
  }
  runtime.ReleaseUnanswered();
  // What the runtime kept of subscriptions whose end it refused is its own choice, not a leak.
  fuzz_support::EndRefusedSubscriptions(kLimit);
  fuzz_support::CheckEndState(before, kLimit, problems);
  if (!problems.empty()) Fail(problems);
  return 0;
}
