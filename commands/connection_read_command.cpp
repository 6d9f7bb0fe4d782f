#include "commands/connection_read_command.h"

#include <utility>

#include "commands/command_results.h"
#include "commands/reply_wait.h"
#include "commands/runtime_service.h"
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
    ReportFailure(CF_S_OK);
    return;
  }

  CFRESULT result = CF_S_OK;
  ReplyLists<Hmi::IConnectionValue> valueLists;
  if (identifiers_.size() > 0) {
    CCfPtr<Hmi::IHmiConnection> connection;
    const std::uint32_t found = GetRuntimeService(Hmi::IID_IHmiConnection, connection);
    if (CF_FAILED(found) || !connection) {
      ReportFailure(MapRuntimeResult(found));
      return;
    }
    ReadDetails(*connection.get(), result, valueLists);
  }

  ReadCallbackChannel::Variants variants;
  BuildReadReply(Names(), UnresolvedNames(), result, valueLists, variants);
  Callback().HandOver(variants);
}

void CConnectionReadCommand::ReadDetails(Hmi::IHmiConnection& connection, CFRESULT& result,
                                         ReplyLists<Hmi::IConnectionValue>& valueLists) {
  const CCfPtr<CConectionReadReply> reply(new CConectionReadReply());
  if (CF_FAILED(connection.ReadDetails(identifiers_, reply.get()))) return;
  if (!AwaitReply(reply->Event(), kFunction)) return;
  result = reply->Result();
  valueLists = reply->ValueLists();
}

}  // namespace HmiGfx
