// A trace message that is switched off must cost one read of the settings word and nothing
// else; a switched-on one pays for the session lookup, the parameters and the write.
#include <benchmark/benchmark.h>

#include "platform/trace/trace_control.h"
#include "tracing/trace.h"
#include "tracing/trace_unit.h"

namespace {

using HmiGfx::TraceUnit;
namespace Tracing = HmiGfx::Tracing;

void BM_LevelMessageSwitchedOff(benchmark::State& state) {
  trace_standin::SetSettings(0);
  for (auto _ : state) {
    Tracing::WriteLevel(Tracing::kLevelFailure, "%1: Invalid Arguments passed",
                        {Tracing::Arg::Text("HmiGfx::CConnectionModeCommand::Execute")});
  }
}
BENCHMARK(BM_LevelMessageSwitchedOff);

void BM_PreconditionReportSwitchedOff(benchmark::State& state) {
  trace_standin::SetSettings(7);  // every level on, CALLCHECKS off
  for (auto _ : state) {
    Tracing::ReportPrecondition(TraceUnit::kConnectionSource, "HmiGfx::CConnectionSource::ReadConnections",
                                "nullptr != pReadCB", "CF_R_INVALID_POINTER");
  }
  trace_standin::SetSettings(0);
}
BENCHMARK(BM_PreconditionReportSwitchedOff);

void BM_LevelMessageSwitchedOn(benchmark::State& state) {
  trace_standin::SetStderrOutput(false);
  trace_standin::SetSettings(5);
  for (auto _ : state) {
    Tracing::WriteLevel(Tracing::kLevelFailure, "%1: Invalid Arguments passed",
                        {Tracing::Arg::Text("HmiGfx::CConnectionModeCommand::Execute")});
  }
  trace_standin::SetSettings(0);
  trace_standin::SetStderrOutput(true);
}
BENCHMARK(BM_LevelMessageSwitchedOn);

}  // namespace
