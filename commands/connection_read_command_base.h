// CConnectionReadCommandBase: the read command's callback and the building of its read
// reply. Part of a CConnectionReadCommand, used on the thread that executes it.
#pragma once

#include <array>

#include "commands/client_callbacks.h"
#include "commands/reply_walk.h"
#include "resolution/name_maps.h"

namespace HmiGfx {

class CConnectionReadCommandBase {
 public:
  // Takes a reference on pReadCB when it is not null (the read may come without one).
  explicit CConnectionReadCommandBase(IConnectionReadReply* pReadCB);
  virtual ~CConnectionReadCommandBase() = default;
  CConnectionReadCommandBase(const CConnectionReadCommandBase&) = delete;
  CConnectionReadCommandBase& operator=(const CConnectionReadCommandBase&) = delete;

  // OnReadComplete with code and five empty variants, called directly; nothing without a callback.
  void ReportFailure(CFRESULT code) const;

  // Fills the six empty variants: the result and, for a success, one row per entry of the
  // value lists followed by one row per unresolved name.
  static void BuildReadReply(const NamesMap& names, const UnresolvedNamesMap& unresolved, CFRESULT result,
                             const ReplyLists<Hmi::IConnectionValue>& valueLists,
                             ReadCallbackChannel::Variants& variants);

 protected:
  const ReadCallbackChannel& Callback() const { return callback_; }

 private:
  ReadCallbackChannel callback_;
};

}  // namespace HmiGfx
