/*
 * Each function makes a single trace call with fixed arguments and returns, so the functions can
 * run in any order. Whether a message is written depends on the trace settings, which the caller
 * sets beforehand.
 */
#include "bench/trace_sites.h"

#include <cstdint>

#include "tracing/trace.h"

namespace bench_sites {

namespace Tracing = HmiGfx::Tracing;
using HmiGfx::TraceUnit;

namespace {
std::uint32_t g_code = 0x80000004u;  // not constants, so the parameters are real values
std::uint64_t g_cookie = 7;
}  // namespace

void TraceLevelFailure() {
  Tracing::WriteLevel(Tracing::kLevelFailure, "%1: Invalid Arguments passed",
                      Tracing::Arg::Text("HmiGfx::CConnectionModeCommand::Execute"));
}

void TraceLevelTimeout() {
  Tracing::WriteLevel(Tracing::kLevelTimeout, "callback IConnectionReadReply::OnReadComplete returned an error: 0x%1:x",
                      Tracing::Arg::U32(g_code));
}

void TraceLevelInfo() {
  // The arguments fill the placeholders by number: %1 takes the text, %2 the cookie, here 7.
  Tracing::WriteLevel(Tracing::kLevelInfo, "%1:Client registered with cookie: %2",
                      Tracing::Arg::Text("HmiGfx::CConnectionSourceBroker::RegisterClient"), Tracing::Arg::U64(g_cookie));
}

void TraceWide() { Tracing::WriteWide(Tracing::kLevelInfo, L"Successfully received ISystemSource Interface "); }

void TracePrecondition() {
  Tracing::ReportPrecondition(TraceUnit::kConnectionSource, "HmiGfx::CConnectionSource::ReadConnections",
                              "nullptr != pReadCB", "CF_R_INVALID_POINTER");
}

void TracePreconditionNoCode() {
  // Null takes the place of the code name that TracePrecondition passes, so this site covers a
  // report without one.
  Tracing::ReportPrecondition(TraceUnit::kCommandBase, "HmiGfx::CConnectionCommandBase::InvokeCallback",
                              "nullptr != pThrdCommand", nullptr);
}

}  // namespace bench_sites
