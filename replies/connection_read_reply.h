// The sink that the read and status commands hand to IHmiConnection with a read request.
#pragma once

#include <cstdint>
#include <vector>

#include "replies/reply_sink.h"

namespace HmiGfx {

// Collects the value lists of the runtime's OnRead calls for one request. The command
// holds it for its Execute and reads ValueLists() and Result() after waiting on Event();
// OnRead runs on runtime threads (see CReplySink for the hand-over).
class CConectionReadReply final : public CReplySink<Hmi::IHmiConnectionReadReply, Hmi::IConnectionValueList> {
 public:
  CConectionReadReply();

  void OnRead(std::uint32_t result, std::uint32_t context, Hmi::IConnectionValueList* values,
              std::uint32_t moreFollows) override;

  // One list per successful OnRead, in call order. Read only after the wait.
  const std::vector<CCfPtr<Hmi::IConnectionValueList>>& ValueLists() const { return Lists(); }

 private:
  ~CConectionReadReply() override = default;
};

// The lists of an answered sink, read in place; none without a sink.
const std::vector<CCfPtr<Hmi::IConnectionValueList>>& ValueListsOf(const CConectionReadReply* answered);
const std::vector<CCfPtr<Hmi::IConnectionValueList>>& ValueListsOf(const CCfPtr<CConectionReadReply>& answered);

}  // namespace HmiGfx
