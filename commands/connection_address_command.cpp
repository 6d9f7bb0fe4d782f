/*
 * Writes a new address to one connection through the runtime and sends the client the outcome.
 * Execute goes through fixed steps: resolve the connection, get the runtime service, send the
 * write, wait for the answer, build the reply. The resolution fills the base's two name maps,
 * which the reply reads at the end, so it has to come first. A step that fails ends the request
 * there.
 */
#include "commands/connection_address_command.h"

#include "commands/command_results.h"
#include "commands/connection_write_steps.h"
#include "module/allocation.h"
#include "replies/connection_write_reply.h"

namespace HmiGfx {
namespace {
constexpr const char* kFunction = "HmiGfx::CConnectionAddressComand::Execute";
}  // namespace

CConnectionAddressComand::CConnectionAddressComand(SREF connectionId, CFSTR address,
                                                   IConnectionChangeReply* pReplyCB)
    : connectionId_(connectionId), address_(CCfString::FromCFSTR(address)), callback_(pReplyCB) {}

void CConnectionAddressComand::ReportFailure(CFRESULT code) const { callback_.ReportFailure(code); }

void CConnectionAddressComand::Execute() {
  CVantHelper resolver;
  PerixIdentifierVar hostId;
  if (!ResolveWriteTarget(connectionId_, resolver, UnresolvedNames(), Names(), callback_, kFunction, hostId)) return;
  CCfPtr<Hmi::IHmiConnection> connection;
  if (!GetConnectionForWrite(callback_, kFunction, connection)) return;

  // This reference keeps the sink alive through the wait and while its result and lists are read
  // below.
  const CCfPtr<CConnectionWriteReply> reply(NewObject<CConnectionWriteReply>());
  if (!reply) {
    ReportFailure(CF_R_OUT_OF_MEMORY);
    return;
  }
  // A missing address or one that cannot be converted is written as empty text.
  const TextVar address(address_.ToUtf8());
  const std::uint32_t requested = connection->WriteAddress(hostId, address, reply.get());
  // The mapped code is worked out even when the request was accepted; for code 0 it is CF_R_FAIL,
  // so it has meaning only if requested is a failure.
  if (!AwaitWrite(callback_, kFunction, requested, MapRuntimeResult(requested), *reply.get())) return;
  BuildChangeReply(reply->Result(), reply->ErrorLists());
}

void CConnectionAddressComand::BuildChangeReply(CFRESULT result, const ErrorLists& errorLists) {
  // The namespace qualifier is needed: inside the class the plain name finds this member, which
  // hides the free function with five parameters.
  HmiGfx::BuildChangeReply(callback_, result, errorLists, Names(), UnresolvedNames());
}

}  // namespace HmiGfx
