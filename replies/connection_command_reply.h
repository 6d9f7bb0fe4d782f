// The sink that the mode command hands to IHmiConnection with a disable or enable request.
#pragma once

#include <cstdint>
#include <vector>

#include "replies/reply_sink.h"

namespace HmiGfx {

// Collects the error lists of the runtime's OnDisable / OnEnable calls for one request; an
// answer through either operation is accepted alike. The mode command holds it and reads
// ErrorLists() and Result() after waiting on Event(); the calls run on runtime threads.
class CConnectionCommandReply final
    : public CReplySink<Hmi::IHmiConnectionCommandReply, Hmi::IConnectionErrorList> {
 public:
  CConnectionCommandReply();

  void OnDisable(std::uint32_t result, std::uint32_t context, Hmi::IConnectionErrorList* errors,
                 std::uint32_t moreFollows) override;
  void OnEnable(std::uint32_t result, std::uint32_t context, Hmi::IConnectionErrorList* errors,
                std::uint32_t moreFollows) override;

  // One list per successful call, in call order. Read only after the wait.
  const std::vector<CCfPtr<Hmi::IConnectionErrorList>>& ErrorLists() const { return Lists(); }

 private:
  ~CConnectionCommandReply() override = default;
};

}  // namespace HmiGfx
