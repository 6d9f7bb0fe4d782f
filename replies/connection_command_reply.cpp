/*
 * Forwards both kinds of answer to ReceivePart, which keeps the error list of a successful part,
 * stores the result and sets the event on the last part.
 */
#include "replies/connection_command_reply.h"

namespace HmiGfx {

// The base keeps a reference to this id, so the id must outlive the sink.
CConnectionCommandReply::CConnectionCommandReply()
    : CReplySink(Hmi::IID_IHmiConnectionCommandReply, TraceUnit::kCommandReply) {}

void CConnectionCommandReply::OnDisable(std::uint32_t result, std::uint32_t /*context*/,
                                        Hmi::IConnectionErrorList* errors, std::uint32_t moreFollows) {
  ReceivePart("HmiGfx::CConnectionCommandReply::OnDisable", "nullptr != Errors", result, errors, moreFollows);
}

void CConnectionCommandReply::OnEnable(std::uint32_t result, std::uint32_t /*context*/,
                                       Hmi::IConnectionErrorList* errors, std::uint32_t moreFollows) {
  ReceivePart("HmiGfx::CConnectionCommandReply::OnEnable", "nullptr != Errors", result, errors, moreFollows);
}

}  // namespace HmiGfx
