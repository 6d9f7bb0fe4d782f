// CConnectionModeCommand: disables (mode 0) or enables (mode 1) the connections a client
// names. The broker creates it (count 0) and posts it; the worker executes it once and
// releases it.
#pragma once

#include <cstdint>

#include "commands/client_callbacks.h"
#include "commands/connection_command_base.h"
#include "commands/error_list_columns.h"
#include "values/cf_variant.h"

namespace HmiGfx {

class CConnectionModeCommand : public CConnectionCommandBase {
 public:
  // items: an SREF or an array of SREF (copied); a reference is taken on pReplyCB.
  CConnectionModeCommand(const CFVARIANT& items, std::uint32_t mode, IConnectionModeChangeReply* pReplyCB);

  void Execute() override;

  // OnConnectionModeChangeComplete with code and three empty variants, called directly.
  void ReportFailure(CFRESULT code) const;
  // A failure result goes to the client unmapped; a success becomes the mode rows.
  void BuildModeReply(CFRESULT result, const ErrorLists& errorLists);

 protected:
  ~CConnectionModeCommand() override;

 private:
  void ChangeMode(const DynVar& hostIds);

  CCfVariant items_;
  ModeCallbackChannel callback_;
  std::uint32_t mode_;  // 0 disables, 1 enables; any other value is refused
};

}  // namespace HmiGfx
