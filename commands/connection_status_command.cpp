#include "commands/connection_status_command.h"

#include "commands/command_reports.h"
#include "commands/item_resolution.h"
#include "commands/reply_delivery.h"
#include "commands/reply_wait.h"
#include "commands/runtime_service.h"
#include "commands/status_columns.h"
#include "module/allocation.h"
#include "replies/connection_read_reply.h"

namespace HmiGfx {
namespace {
constexpr const char* kFunction = "HmiGfx::CConnectionStatusCommand::Execute";
}  // namespace

CConnectionStatusCommand::CConnectionStatusCommand(const CFVARIANT& items, IConnectionStatusReadReply* pReplyCB)
    : items_(items), callback_(pReplyCB) {}

// Empties the unresolved names before the command's own members and the base's resolver and names
// map are destroyed.
CConnectionStatusCommand::~CConnectionStatusCommand() { UnresolvedNames().clear(); }

void CConnectionStatusCommand::ReportFailure(CFRESULT code) const { callback_.ReportFailure(code); }

// Each failure below ends the request after its one report: one request, one completion.
void CConnectionStatusCommand::Execute() {
  DynVar hostIds;
  if (!ResolveHostIds(items_, callback_, kFunction, hostIds)) return;
  if (Names().empty() && UnresolvedNames().empty()) {
    ReportFailure(CF_R_INVALID_ARGUMENTS);
    return;
  }

  CFRESULT result = kResultNotFound;  // stays so when the runtime gives no answer
  CCfPtr<CConectionReadReply> reply;
  bool answered = false;
  if (hostIds.size() > 0 && !ReadStatus(hostIds, result, reply, answered)) return;
  BuildStatusReply(result, ValueListsOf(answered ? reply.get() : nullptr));
  GiveBackReply(std::move(reply));
}

CCfPtr<CConectionReadReply> CConnectionStatusCommand::TakeReply() {
  return replyPool_ != nullptr ? replyPool_->Take() : CCfPtr<CConectionReadReply>(NewObject<CConectionReadReply>());
}

// The pool keeps the sink only once the runtime has let it go (a timed-out request's sink
// may still be answered late).
void CConnectionStatusCommand::GiveBackReply(CCfPtr<CConectionReadReply> reply) {
  if (replyPool_ != nullptr) replyPool_->GiveBack(std::move(reply));
}

bool CConnectionStatusCommand::ReadStatus(const DynVar& hostIds, CFRESULT& result,
                                          CCfPtr<CConectionReadReply>& reply, bool& answered) {
  CCfPtr<Hmi::IHmiConnection> connection;
  const std::uint32_t found = GetRuntimeService(Hmi::IID_IHmiConnection, connection);
  if (RuntimeFailed(found) || !connection) {
    ReportRuntimeFailure(callback_, kFunction, found);
    return false;
  }
  reply = TakeReply();
  if (!reply) {
    ReportFailure(CF_R_OUT_OF_MEMORY);
    return false;
  }
  const std::uint32_t requested = connection->ReadStatus(hostIds, reply.get());
  if (RuntimeFailed(requested)) {
    ReportRuntimeFailure(callback_, kFunction, requested);
    return false;
  }
  if (AwaitReply(reply->Event(), kFunction)) {
    result = reply->Result();
    answered = true;
  }
  return true;
}

void CConnectionStatusCommand::BuildStatusReply(CFRESULT result,
                                                const ReplyLists<Hmi::IConnectionValue>& valueLists) {
  DeliverReply(callback_, result, valueLists, Names(), UnresolvedNames(), StatusColumns{});
}

}  // namespace HmiGfx
