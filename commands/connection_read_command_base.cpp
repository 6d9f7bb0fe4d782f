/*
 * Keeps the client's read callback and fills the variants of a read reply. Building and delivering
 * are separate: BuildReadReply is static and touches only its arguments, and the derived command
 * hands the filled variants to the callback afterwards.
 */
#include "commands/connection_read_command_base.h"

#include "commands/read_columns.h"
#include "commands/reply_delivery.h"

namespace HmiGfx {

CConnectionReadCommandBase::CConnectionReadCommandBase(IConnectionReadReply* pReadCB) : callback_(pReadCB) {}

void CConnectionReadCommandBase::ReportFailure(CFRESULT code) const { callback_.ReportFailure(code); }

void CConnectionReadCommandBase::BuildReadReply(const NamesMap& names, const UnresolvedNamesMap& unresolved,
                                                CFRESULT result,
                                                const ReplyLists<Hmi::IConnectionValue>& valueLists,
                                                ReadCallbackChannel::Variants& variants) {
  FillReplyVariants(variants, result, valueLists, names, unresolved, ReadColumns{});
}

}  // namespace HmiGfx
