/*
 * Reads connection details from the runtime and hands the client one combined reply. The
 * identifiers come in through the constructor and the name maps through TakeMaps, which must be
 * called before Execute, because two empty maps are taken as a request without connections.
 * ReadDetails fetches the answer, and Execute merges it with the maps into the variants for the
 * callback.
 */
#include "commands/connection_read_command.h"

#include <utility>

#include "commands/command_results.h"
#include "commands/reply_wait.h"
#include "commands/runtime_service.h"
#include "module/allocation.h"
#include "replies/connection_read_reply.h"

namespace HmiGfx {
namespace {
constexpr const char* kFunction = "HmiGfx::CConnectionReadCommand::Execute";
}  // namespace

CConnectionReadCommand::CConnectionReadCommand(DynVar identifiers, IConnectionReadReply* pReadCB)
    : CConnectionReadCommandBase(pReadCB), identifiers_(std::move(identifiers)) {}

void CConnectionReadCommand::Execute() {
  // A request that named no connection (also the one posted after a failed name query).
  if (Names().empty() && UnresolvedNames().empty()) {
    // Despite its name, ReportFailure sends whatever code it is given; here it completes the
    // request successfully with empty variants.
    ReportFailure(CF_S_OK);
    return;
  }

  CFRESULT result = CF_S_OK;
  CCfPtr<CConectionReadReply> answered;
  // With only unresolved names the runtime is not asked: result stays CF_S_OK and answered stays
  // null, so the reply consists of the unresolved rows.
  if (identifiers_.size() > 0) {
    CCfPtr<Hmi::IHmiConnection> connection;
    const std::uint32_t found = GetRuntimeService(Hmi::IID_IHmiConnection, connection);
    if (RuntimeFailed(found) || !connection) {
      // If the lookup succeeded without an object, found is a success code, which the mapping
      // turns into CF_R_FAIL, so the client still sees a failure.
      ReportFailure(MapRuntimeResult(found));
      return;
    }
    if (!ReadDetails(*connection.get(), result, answered)) return;
  }

  ReadCallbackChannel::Variants variants;
  BuildReadReply(Names(), UnresolvedNames(), result, ValueListsOf(answered), variants);
  Callback().HandOver(variants);
}

// A refused read is reported as the status command reports its refusal, and ends the request.
bool CConnectionReadCommand::ReadDetails(Hmi::IHmiConnection& connection, CFRESULT& result,
                                         CCfPtr<CConectionReadReply>& answered) {
  const CCfPtr<CConectionReadReply> reply(NewObject<CConectionReadReply>());
  if (!reply) {
    ReportFailure(CF_R_OUT_OF_MEMORY);
    return false;
  }
  const std::uint32_t requested = connection.ReadDetails(identifiers_, reply.get());
  if (RuntimeFailed(requested)) {
    ReportFailure(MapRuntimeResult(requested));
    TraceRuntimeFailure(kFunction, requested);
    return false;
  }
  if (!AwaitReply(reply->Event(), kFunction)) {
    ReportFailure(kResultNoAnswer);
    return false;
  }
  result = reply->Result();
  // Passes a reference out with the result, since the local one ends here and Execute still reads
  // the lists inside the sink.
  answered = reply;
  return true;
}

}  // namespace HmiGfx
