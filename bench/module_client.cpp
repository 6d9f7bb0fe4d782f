/*
 * Drives the loaded plug-in for the benchmarks and tallies how requests end. The first
 * SourceClient creates the ModuleSession, which sets up the simulated runtime and loads the
 * plug-in; each client then gets a source of its own. Completions arrive in WindowCallback and go
 * through End, which frees the client's window. Clients have to be destroyed before Shutdown,
 * because their sources come from the library it unloads.
 */
#include "bench/module_client.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/bench_plant.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "platform/system_source/system_source_control.h"
#include "tests/e2e/client_values.h"

namespace bench {

namespace {
ModuleSession* g_session = nullptr;
}  // namespace

// The callback keeps a reference to window, so window must stay declared before it.
SourceClient::SourceClient() : callback(window), source(ModuleSession::Instance().NewSource()) {}

SourceClient::~SourceClient() {
  // The callback is a member, so a release by the module after this destructor would touch dead
  // memory.
  WaitForCallbackRelease();
  source->Release();
  callback.Release();
}

// Spins until only the initial reference is left; a callback still registered elsewhere would keep
// it waiting.
void SourceClient::WaitForCallbackRelease() const {
  while (callback.References() > 1) std::this_thread::yield();
}

CFRESULT WindowCallback::QueryInterface(const CFUUID&, void** out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  *out = nullptr;
  return CF_R_NO_INTERFACE;
}

CFRESULT WindowCallback::End(const CFVARIANT& result, const CFVARIANT* rows) {
  if (client::U32(result) != 0) failures_.fetch_add(1, std::memory_order_relaxed);
  if (rows != nullptr) rows_.fetch_add(client::Count(*rows), std::memory_order_relaxed);
  // Comes after the counters, so a client woken by it already sees this request in them.
  window_.Complete();
  return CF_S_OK;
}

CFRESULT WindowCallback::OnReadComplete(CFVARIANT result, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT,
                                        CFVARIANT codes) {
  return End(result, &codes);
}
CFRESULT WindowCallback::OnConnectionStatusReadComplete(CFVARIANT result, CFVARIANT, CFVARIANT, CFVARIANT,
                                                        CFVARIANT codes) {
  return End(result, &codes);
}
CFRESULT WindowCallback::OnConnectionModeChangeComplete(CFVARIANT result, CFVARIANT, CFVARIANT, CFVARIANT) {
  // Null means there are no rows to count; the result is still checked for failure.
  return End(result, nullptr);
}
CFRESULT WindowCallback::OnConnectionAddressChangeComplete(CFVARIANT result, CFVARIANT, CFVARIANT, CFVARIANT) {
  return End(result, nullptr);
}
CFRESULT WindowCallback::OnDataChanged(CFVARIANT, CFVARIANT connections, CFVARIANT, CFVARIANT, CFVARIANT) {
  notified_.fetch_add(client::Count(connections), std::memory_order_relaxed);
  return CF_S_OK;
}

ModuleSession& ModuleSession::Instance() {
  if (g_session == nullptr) g_session = new ModuleSession();
  return *g_session;
}

void ModuleSession::Shutdown() {
  // Does nothing without a session; a later Instance() would build a new one.
  delete g_session;
  g_session = nullptr;
}

ModuleSession::ModuleSession() {
  // The runtime and the system source are in place before the plug-in is loaded and initialised.
  sim::SimRuntime::Instance().Install();
  system_source_standin::Install();
  InstallPlant(64);
  module_ = std::make_unique<client::PluginModule>(VCS_PLUGIN_PATH);
  if (!module_->Loaded()) {
    std::fprintf(stderr, "cannot load the plug-in: %s\n", module_->Error().c_str());
    std::exit(2);
  }
  module_->Init();
}

ModuleSession::~ModuleSession() {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  // Lets running work end before Exit, then unloads the plug-in before taking away the runtime
  // behind it.
  runtime.WaitIdle();
  module_->Exit();
  module_.reset();
  runtime.Reset();
  system_source_standin::Uninstall();
  runtime.Uninstall();
}

HmiGfx::IConnectionSource* ModuleSession::NewSource() const {
  HmiGfx::IConnectionSource* source = module_->CreateSource();
  if (source == nullptr) {
    std::fprintf(stderr, "the plug-in made no connection source\n");
    std::exit(2);
  }
  return source;
}

}  // namespace bench
