/*
 * Passes each OnWrite part to ReceivePart, so a last part sets the event even if it brings a
 * failure result or no list.
 */
#include "replies/connection_write_reply.h"

namespace HmiGfx {

CConnectionWriteReply::CConnectionWriteReply()
    : CReplySink(Hmi::IID_IHmiConnectionWriteReply, TraceUnit::kWriteReply) {}

void CConnectionWriteReply::OnWrite(std::uint32_t result, std::uint32_t /*context*/,
                                    Hmi::IConnectionErrorList* errors, std::uint32_t moreFollows) {
  ReceivePart("HmiGfx::CConnectionWriteReply::OnWrite", "nullptr != Errors", result, errors, moreFollows);
}

}  // namespace HmiGfx
