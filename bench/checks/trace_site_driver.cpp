// Calls one call site of bench/floor_sites.h or bench/trace_sites.h a number of times, for
// callgrind to count the instructions of that function (trace_instructions.sh).
// Usage: trace_site_driver SITE COUNT
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/trace_sites.h"
#include "platform/trace/trace_control.h"

namespace {

struct Site {
  const char* name;
  void (*call)();
};

constexpr Site kSites[] = {
    {"EmptySite", bench_sites::EmptySite},
    {"MaskSite", bench_sites::MaskSite},
    {"TraceLevelFailure", bench_sites::TraceLevelFailure},
    {"TraceLevelTimeout", bench_sites::TraceLevelTimeout},
    {"TraceLevelInfo", bench_sites::TraceLevelInfo},
    {"TraceWide", bench_sites::TraceWide},
    {"TracePrecondition", bench_sites::TracePrecondition},
    {"TracePreconditionNoCode", bench_sites::TracePreconditionNoCode},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: trace_site_driver SITE COUNT\n");
    return 2;
  }
  trace_standin::SetSettings(0);  // every level and flag off
  const long count = std::atol(argv[2]);
  for (const Site& site : kSites) {
    if (std::strcmp(site.name, argv[1]) != 0) continue;
    for (long i = 0; i < count; ++i) site.call();
    return 0;
  }
  std::fprintf(stderr, "unknown site %s\n", argv[1]);
  return 2;
}
