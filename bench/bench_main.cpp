// The benchmark binary's entry: runs what the command line selects, then unloads the plug-in
// before the process ends (its worker thread must not outlive the library).
#include <benchmark/benchmark.h>

#include "bench/module_client.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  bench::ModuleSession::Shutdown();
  benchmark::Shutdown();
  return 0;
}
