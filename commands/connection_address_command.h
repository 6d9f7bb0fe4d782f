// CConnectionAddressComand: gives one connection a new address. The broker creates it
// (count 0) and posts it; the worker executes it once, with a resolver of its own for that
// execution, and releases it.
#pragma once

#include "commands/client_callbacks.h"
#include "commands/connection_command_base.h"
#include "commands/error_list_columns.h"
#include "values/cf_sref.h"
#include "values/cf_string.h"

namespace HmiGfx {

class CConnectionAddressComand : public CConnectionCommandBase {
 public:
  // Copies connectionId and address; a reference is taken on pReplyCB.
  CConnectionAddressComand(SREF connectionId, CFSTR address, IConnectionChangeReply* pReplyCB);

  void Execute() override;

  // OnConnectionAddressChangeComplete with code and three empty variants, called directly.
  void ReportFailure(CFRESULT code) const;
  void BuildChangeReply(CFRESULT result, const ErrorLists& errorLists);

 protected:
  ~CConnectionAddressComand() override = default;

 private:
  CCfSREF connectionId_;
  CCfString address_;
  ChangeCallbackChannel callback_;
};

}  // namespace HmiGfx
