// Building a read answer of n rows. The floor: five one-dimensional arrays of n rows built
// and destroyed with plain primitives, each row with 8 name and 8 value variants (16 string
// allocations). The module: its read reply built from a runtime answer of n entries, and the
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
#include "commands/connection_read_command_base.h"

namespace bench {

namespace {

using HmiGfx::CCfPtr;

// ---- the floor ----

using FloorValue = std::variant<std::monostate, std::uint32_t, std::wstring>;
struct FloorRef {
  std::uint32_t part[6];
};
struct FloorAnswer {
  std::vector<FloorRef> connections;
  std::vector<const std::wstring*> names;  // borrowed from the names the request kept
  std::vector<std::array<FloorValue, 8>> keys;
  std::vector<std::array<FloorValue, 8>> values;
  std::vector<std::uint32_t> codes;
};

const std::array<const wchar_t*, 8> kFloorKeys = {L"type_name", L"interface", L"address_text", L"cycle_time",
                                                  L"driver_id", L"status_id", L"parameters", L"enabled_flag"};

void BM_FloorReadAnswer(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  std::vector<std::wstring> names(rows);
  std::vector<std::array<std::wstring, 8>> texts(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    names[i] = L"SYS1::Connection" + std::to_wstring(i);
    texts[i] = {L"TCP/IP", L"Ethernet 1", L"192.168.1." + std::to_wstring(i % 250), L"1000 ms", L"driver 1",
                L"connected", L"ip=192.168.1.10;rack=0;slot=2", L"enabled"};
  }
  for (auto _ : state) {
    FloorAnswer answer;
    answer.connections.resize(rows);
    answer.names.resize(rows);
    answer.keys.resize(rows);
    answer.values.resize(rows);
    answer.codes.resize(rows);
    for (std::size_t i = 0; i < rows; ++i) {
      answer.connections[i] = {{1, 20, static_cast<std::uint32_t>(i), 0, 0, 0}};
      answer.names[i] = &names[i];
      for (std::size_t k = 0; k < 8; ++k) {
        answer.keys[i][k].emplace<std::wstring>(kFloorKeys[k]);
        answer.values[i][k].emplace<std::wstring>(texts[i][k]);
      }
      answer.codes[i] = 0;
    }
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows));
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
