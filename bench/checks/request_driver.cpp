// Status requests through the loaded plug-in, one at a time, for callgrind to count the
// instructions each costs on the worker and on the runtime's threads (request_instructions.sh).
// Usage: request_driver REQUESTS [name]  (by REF, or by name with "name")
#include <cstdlib>
#include <string_view>
#include <thread>

#include "bench/bench_plant.h"
#include "bench/client_window.h"
#include "bench/module_client.h"

int main(int argc, char** argv) {
  const int requests = argc > 1 ? std::atoi(argv[1]) : 1000;
  bench::InstallPlant(64);
  bench::ClientWindow window;
  bench::WindowCallback callback(window);
  HmiGfx::IConnectionSource* source = bench::ModuleSession::Instance().NewSource();
  const bool byName = argc > 2 && std::string_view(argv[2]) == "name";
  const client::Variant item =
      byName ? client::NameItems(bench::ConnectionNames(1)) : client::RefItems(bench::ConnectionRefs(1));
  for (int i = 0; i < requests; ++i) {
    window.Acquire(1);
    source->GetConnectionStatus(item.Get(), &callback);
    window.WaitIdle();
  }
  while (callback.References() > 1) std::this_thread::yield();
  source->Release();
  callback.Release();
  return callback.Failures() == 0 ? 0 : 1;
}
