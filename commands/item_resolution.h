// How a command turns the client's items into host identifiers and reports items that name
// no connection: the definition of CConnectionCommandBase::ResolveHostIds, for the commands
// that call it (on the thread that executes them).
#pragma once

#include <utility>

#include "commands/callback_channel.h"
#include "commands/command_reports.h"
#include "commands/connection_command_base.h"
#include "values/cf_variant.h"

namespace HmiGfx {

template <class TTraits>
bool CConnectionCommandBase::ResolveHostIds(const CCfVariant& items, const CCallbackChannel<TTraits>& channel,
                                            const char* function, DynVar& hostIds) {
  RefList refs;
  if (!TakeItemRefs(items, refs)) {
    channel.ReportFailure(CF_R_INVALID_ARGUMENTS);
    return false;
  }
  if (refs.empty()) {
    ReportInvalidArguments(channel, function);
    return false;
  }
  AppendHostIds(hostIds, std::move(refs));
  return true;
}

}  // namespace HmiGfx
