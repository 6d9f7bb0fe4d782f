// Building a read answer of n rows. The floor: plain arrays and strings (read_answer_floor.h).
// The module: its read reply built from a runtime answer of n entries, and the
// same handed over to the client's callback, as the read command does it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "bench/bench_lists.h"
#include "bench/read_answer_floor.h"
#include "commands/connection_read_command_base.h"

namespace bench {

namespace {

using HmiGfx::CCfPtr;

// ---- the floor ----

void BM_FloorReadAnswer(benchmark::State& state) {
  const FloorReadInputs inputs(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    FloorAnswer answer = BuildFloorReadAnswer(inputs);
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloorReadAnswer)->ArgName("rows")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- the module ----

void BM_ModuleReadAnswerBuild(benchmark::State& state) {
  const auto rows = static_cast<std::uint32_t>(state.range(0));
  const ReadInputs inputs(rows);
  for (auto _ : state) {
    HmiGfx::ReadCallbackChannel::Variants variants;
    HmiGfx::CConnectionReadCommandBase::BuildReadReply(inputs.names, inputs.unresolved, CF_S_OK, inputs.lists,
                                                       variants);
    benchmark::DoNotOptimize(variants);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ModuleReadAnswerBuild)->ArgName("rows")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ModuleReadAnswer(benchmark::State& state) {
  const auto rows = static_cast<std::uint32_t>(state.range(0));
  const ReadInputs inputs(rows);
  BorrowingReader reader;
  const HmiGfx::ReadCallbackChannel channel(&reader);
  for (auto _ : state) {
    HmiGfx::ReadCallbackChannel::Variants variants;
    HmiGfx::CConnectionReadCommandBase::BuildReadReply(inputs.names, inputs.unresolved, CF_S_OK, inputs.lists,
                                                       variants);
    channel.HandOver(variants);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ModuleReadAnswer)->ArgName("rows")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace bench
