/*
 * Passes each part of a read answer to the shared sink base, and lets callers read the collected
 * lists even without a sink.
 */
#include "replies/connection_read_reply.h"

namespace HmiGfx {

// One success part without its list makes Result() CF_R_FAIL, even when later parts bring theirs.
CConectionReadReply::CConectionReadReply()
    : CReplySink(Hmi::IID_IHmiConnectionReadReply, TraceUnit::kReadReply, MissingList::kFailsTheAnswer) {}

void CConectionReadReply::OnRead(std::uint32_t result, std::uint32_t /*context*/,
                                 Hmi::IConnectionValueList* values, std::uint32_t moreFollows) {
  ReceivePart("HmiGfx::CConectionReadReply::OnRead", "nullptr != Values", result, values, moreFollows);
}

const std::vector<CCfPtr<Hmi::IConnectionValueList>>& ValueListsOf(const CConectionReadReply* answered) {
  // Static, because the caller gets a reference that must outlive this call.
  static const std::vector<CCfPtr<Hmi::IConnectionValueList>> kNone;
  return answered != nullptr ? answered->ValueLists() : kNone;
}

const std::vector<CCfPtr<Hmi::IConnectionValueList>>& ValueListsOf(const CCfPtr<CConectionReadReply>& answered) {
  return ValueListsOf(answered.get());
}

}  // namespace HmiGfx
