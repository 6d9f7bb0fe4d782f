// Costs as the plant grows (filled in below).
#include <benchmark/benchmark.h>
