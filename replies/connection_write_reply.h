// The sink that the address and parameter-change commands hand to IHmiConnection with a write.
#pragma once

#include <cstdint>
#include <vector>

#include "replies/reply_sink.h"

namespace HmiGfx {

// Collects the error lists of the runtime's OnWrite calls for one request. The command
// holds it and reads ErrorLists() and Result() after waiting on Event(); OnWrite runs on
// runtime threads.
class CConnectionWriteReply final
    : public CReplySink<Hmi::IHmiConnectionWriteReply, Hmi::IConnectionErrorList> {
 public:
  CConnectionWriteReply();

  void OnWrite(std::uint32_t result, std::uint32_t context, Hmi::IConnectionErrorList* errors,
               std::uint32_t moreFollows) override;

  // One list per successful OnWrite, in call order. Read only after the wait.
  const std::vector<CCfPtr<Hmi::IConnectionErrorList>>& ErrorLists() const { return Lists(); }

 private:
  ~CConnectionWriteReply() override = default;
};

}  // namespace HmiGfx
