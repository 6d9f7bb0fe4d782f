// Switched-off trace calls of each form the module uses, beside the floor's empty call site
// and hidden-mask site (each in a shared library built like the module). The instruction
// counts of the same sites are checked under callgrind (bench/checks).
#include <benchmark/benchmark.h>

#include "bench/floor_sites.h"
#include "bench/trace_sites.h"
#include "platform/trace/trace_control.h"

namespace bench {

namespace {

template <void (*kSite)()>
void BM_Site(benchmark::State& state) {
  trace_standin::SetSettings(0);
  for (auto _ : state) kSite();
}

BENCHMARK(BM_Site<bench_sites::EmptySite>)->Name("BM_FloorEmptySite");
BENCHMARK(BM_Site<bench_sites::MaskSite>)->Name("BM_FloorMaskSite");
BENCHMARK(BM_Site<bench_sites::TraceLevelFailure>)->Name("BM_TraceOff/level2");
BENCHMARK(BM_Site<bench_sites::TraceLevelTimeout>)->Name("BM_TraceOff/level3");
BENCHMARK(BM_Site<bench_sites::TraceLevelInfo>)->Name("BM_TraceOff/level5");
BENCHMARK(BM_Site<bench_sites::TraceWide>)->Name("BM_TraceOff/wide");
BENCHMARK(BM_Site<bench_sites::TracePrecondition>)->Name("BM_TraceOff/precondition");
BENCHMARK(BM_Site<bench_sites::TracePreconditionNoCode>)->Name("BM_TraceOff/precondition_no_code");

}  // namespace

}  // namespace bench
