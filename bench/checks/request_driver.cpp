// Status requests through the loaded plug-in, one at a time, for callgrind to count the
// instructions each costs on the worker and on the runtime's threads (request_instructions.sh).
// Usage: request_driver REQUESTS [name]  (by REF, or by name with "name")
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bench/bench_plant.h"
#include "bench/module_client.h"

int main(int argc, char** argv) {
  const int requests = argc > 1 ? std::atoi(argv[1]) : 1000;
  bench::InstallPlant(64);
  const bool byName = argc > 2 && std::string_view(argv[2]) == "name";
  std::uint64_t failures = 0;
  {
    bench::SourceClient client;
    const client::Variant item =
        byName ? client::NameItems(bench::ConnectionNames(1)) : client::RefItems(bench::ConnectionRefs(1));
    const auto status = [&] { client.source->GetConnectionStatus(item.Get(), &client.callback); };
    for (int i = 0; i < requests; ++i) client.Run(status);
    failures = client.callback.Failures();
  }
  // The component's end goes on on the module's own thread: unload the plug-in as a host
  // does, which waits for it, before the process ends.
  bench::ModuleSession::Shutdown();
  return failures == 0 ? 0 : 1;
}
