/*
 * Takes a write to one connection from the client's id to its completion. The caller resolves the
 * id, gets the service, issues the write itself and passes the call's return code to AwaitWrite.
 * Only after a true return may it read the reply's result and error lists for BuildChangeReply,
 * which also needs the names and unresolved maps.
 */
#include "commands/connection_write_steps.h"

#include "commands/command_reports.h"
#include "commands/command_results.h"
#include "commands/connection_command_base.h"
#include "commands/item_checks.h"
#include "commands/reply_delivery.h"
#include "commands/reply_wait.h"
#include "commands/runtime_service.h"
#include "values/cf_variant.h"

namespace HmiGfx {

// A connection id that is null or resolves to nothing ends the request after its one report;
// the check for a host identifier then has nothing left to report twice.
bool ResolveWriteTarget(const CCfSREF& connectionId, CVantHelper& resolver, UnresolvedNamesMap& unresolved,
                        NamesMap& names, const ChangeCallbackChannel& channel, const char* function,
                        PerixIdentifierVar& hostId) {
  if (connectionId.IsNull()) {
    ReportInvalidArguments(channel, function);
    return false;
  }
  // The resolver takes a variant by address, so the single id is wrapped in one that lives through
  // the call.
  const CCfVariant item(connectionId);
  RefList refs;
  resolver.GetRefsFromSRefArray(kConnectionKind, &item.Get(), refs, unresolved, names, false);
  if (refs.empty()) {
    ReportInvalidArguments(channel, function);
    return false;
  }
  DynVar hostIds;
  CConnectionCommandBase::AppendHostIds(hostIds, std::move(refs));
  if (hostIds.size() > 0) hostId = *static_cast<const PerixIdentifierVar*>(hostIds.getAt(0));
  // The size is tested first because an empty list leaves hostId with whatever the caller had in
  // it.
  if (hostIds.size() == 0 || !hostId.isTrue()) {
    channel.ReportFailure(CF_R_INVALID_ARGUMENTS);
    return false;
  }
  return true;
}

bool GetConnectionForWrite(const ChangeCallbackChannel& channel, const char* function,
                           CCfPtr<Hmi::IHmiConnection>& connection) {
  const std::uint32_t found = GetRuntimeService(Hmi::IID_IHmiConnection, connection);
  // A success code with a null pointer counts as failure too.
  if (!RuntimeFailed(found) && connection) return true;
  channel.ReportFailure(MapRuntimeResult(found));
  Tracing::WriteLevel(Tracing::kLevelFailure, "%1: Failed to get IHmiConnection interface",
                      Tracing::Arg::Text(function));
  return false;
}

bool AwaitWrite(const ChangeCallbackChannel& channel, const char* function, std::uint32_t requested,
                CFRESULT refusalCode, const CConnectionWriteReply& reply) {
  // A refused write is not waited for: without a wait limit, an answer that never came would block
  // this thread for good.
  if (RuntimeFailed(requested)) {
    channel.ReportFailure(refusalCode);
    TraceInvalidArguments(function);
    return false;
  }
  if (AwaitReply(reply.Event(), function)) return true;
  channel.ReportFailure(kResultNoAnswer);
  return false;
}

void BuildChangeReply(const ChangeCallbackChannel& channel, CFRESULT result, const ErrorLists& errorLists,
                      const NamesMap& names, const UnresolvedNamesMap& unresolved) {
  // Two error entries and one unresolved name, for example, give three rows, the last with
  // kResultNotFound.
  DeliverReply(channel, result, errorLists, names, unresolved, ErrorListColumns{});
}

}  // namespace HmiGfx
