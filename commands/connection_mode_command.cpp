/*
 * Switches connections off or on at the runtime and reports the outcome for each name. Execute
 * resolves the client's items into host identifiers and the base's name maps; ChangeMode then
 * sends the request and waits for the answer. The reply is built from the runtime's lists together
 * with those maps, so it can cover names that resolved and names that did not.
 */
#include "commands/connection_mode_command.h"

#include "commands/command_reports.h"
#include "commands/item_resolution.h"
#include "commands/reply_delivery.h"
#include "commands/reply_wait.h"
#include "commands/runtime_service.h"
#include "module/allocation.h"
#include "replies/connection_command_reply.h"

namespace HmiGfx {
namespace {

constexpr const char* kFunction = "HmiGfx::CConnectionModeCommand::Execute";
constexpr std::uint32_t kModeDisable = 0;
constexpr std::uint32_t kModeEnable = 1;

}  // namespace

CConnectionModeCommand::CConnectionModeCommand(const CFVARIANT& items, std::uint32_t mode,
                                               IConnectionModeChangeReply* pReplyCB)
    : items_(items), callback_(pReplyCB), mode_(mode) {}

// Runs before the members and the base are destroyed, so the unresolved names go first; left to
// the base, that map would go last.
CConnectionModeCommand::~CConnectionModeCommand() { UnresolvedNames().clear(); }

void CConnectionModeCommand::ReportFailure(CFRESULT code) const { callback_.ReportFailure(code); }

// Each failure below ends the request after its one report: one request, one completion.
void CConnectionModeCommand::Execute() {
  DynVar hostIds;
  if (!ResolveHostIds(items_, callback_, kFunction, hostIds)) return;
  // Only unresolved names: their rows, without asking the runtime or testing the mode.
  if (hostIds.size() == 0) {
    // The result has to be a success here, since a failure result would reach the client without
    // the rows.
    BuildModeReply(CF_S_OK, {});
    return;
  }
  ChangeMode(hostIds);
}

void CConnectionModeCommand::ChangeMode(const DynVar& hostIds) {
  CCfPtr<Hmi::IHmiConnection> connection;
  const std::uint32_t found = GetRuntimeService(Hmi::IID_IHmiConnection, connection);
  // A lookup that succeeds but yields no object counts as a failure too, as the calls below need
  // the pointer.
  if (RuntimeFailed(found) || !connection) {
    ReportRuntimeFailure(callback_, kFunction, found);
    return;
  }
  const CCfPtr<CConnectionCommandReply> reply(NewObject<CConnectionCommandReply>());
  if (!reply) {
    ReportFailure(CF_R_OUT_OF_MEMORY);
    return;
  }
  std::uint32_t requested = CF_S_OK;
  // The mode is tested only once the service and the sink exist. A request with mode 7 is
  // therefore reported as a runtime failure when the service is missing, and as invalid arguments
  // otherwise.
  if (mode_ == kModeDisable) {
    requested = connection->Disable(hostIds, reply.get());
  } else if (mode_ == kModeEnable) {
    requested = connection->Enable(hostIds, reply.get());
  } else {
    ReportFailure(CF_R_INVALID_ARGUMENTS);
    Tracing::WriteLevel(Tracing::kLevelFailure, "%1: Invalid Mode passed", Tracing::Arg::Text(kFunction));
    return;
  }
  // Checked before the wait, so that a refused request is reported at once and does not wait for
  // an answer.
  if (RuntimeFailed(requested)) {
    ReportRuntimeFailure(callback_, kFunction, requested);
    return;
  }
  if (!AwaitReply(reply->Event(), kFunction)) {
    ReportFailure(kResultNoAnswer);
    return;
  }
  // The lists are read from the sink, which the local reference holds until this call returns.
  BuildModeReply(reply->Result(), reply->ErrorLists());
}

void CConnectionModeCommand::BuildModeReply(CFRESULT result, const ErrorLists& errorLists) {
  DeliverReply(callback_, result, errorLists, Names(), UnresolvedNames(), ErrorListColumns{});
}

}  // namespace HmiGfx
