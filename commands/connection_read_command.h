// CConnectionReadCommand: reads the details of connections for both ReadConnections forms.
// The broker creates it (count 0) with the host identifiers and the client's callback, moves
// its two maps in (TakeMaps) and posts it; the worker executes it once and releases it.
#pragma once

#include "commands/connection_command_base.h"
#include "commands/connection_read_command_base.h"
#include "host/hmi_variables.h"
#include "replies/connection_read_reply.h"

namespace HmiGfx {

class CConnectionReadCommand : public CConnectionCommandBase, public CConnectionReadCommandBase {
 public:
  CConnectionReadCommand(DynVar identifiers, IConnectionReadReply* pReadCB);

  void Execute() override;

 protected:
  ~CConnectionReadCommand() override = default;

 private:
  // The runtime's answer: its result, and the sink that holds its lists (read there, without
  // a copy). False when the request has ended with its report: the runtime refused it, or
  // gave no answer within the wait limit.
  bool ReadDetails(Hmi::IHmiConnection& connection, CFRESULT& result, CCfPtr<CConectionReadReply>& answered);

  DynVar identifiers_;  // in the broker's order; may be empty
};

}  // namespace HmiGfx
