// CChangeConnCommand: writes named parameters of one connection. The broker creates it
// (count 0) with the client's key and value arrays and posts it; the worker executes it once,
// with a resolver of its own for that execution, and releases it.
#pragma once

#include "commands/client_callbacks.h"
#include "commands/connection_command_base.h"
#include "commands/error_list_columns.h"
#include "host/hmi_variables.h"
#include "values/cf_safe_array.h"
#include "values/cf_sref.h"

namespace HmiGfx {

class CChangeConnCommand : public CConnectionCommandBase {
 public:
  // Copies connectionId and both arrays; a reference is taken on pReplyCB. Element i of
  // values belongs to element i of keys.
  CChangeConnCommand(SREF connectionId, const CCfSafeArray& keys, const CCfSafeArray& values,
                     IConnectionChangeReply* pReplyCB);

  void Execute() override;

  // OnConnectionAddressChangeComplete with code and three empty variants, called directly.
  void ReportFailure(CFRESULT code) const;
  void BuildChangeReply(CFRESULT result, const ErrorLists& errorLists);

 protected:
  ~CChangeConnCommand() override = default;

 private:
  // False when the arrays do not form pairs of strings: both one-dimensional with the same
  // count, each of strings (50) or of variants (48).
  bool ArraysMatch() const;
  // Every pair whose key and value are both non-empty, as texts. Only after ArraysMatch.
  MappingVar ParameterMap() const;

  CCfSREF connectionId_;
  CCfSafeArray keys_;
  CCfSafeArray values_;
  ChangeCallbackChannel callback_;
};

}  // namespace HmiGfx
