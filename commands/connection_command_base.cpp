#include "commands/connection_command_base.h"

#include <utility>

#include "host/vant_toolkit.h"
#include "tracing/trace.h"

namespace HmiGfx {

void CConnectionCommandBase::TakeMaps(UnresolvedNamesMap&& unresolved, NamesMap&& names) {
  unresolvedNames_ = std::move(unresolved);
  names_ = std::move(names);
}

void CConnectionCommandBase::InvokeCallback(HmiShd::ICommand* pThrdCommand) {
  if (pThrdCommand == nullptr) {
    Tracing::ReportPrecondition(TraceUnit::kCommandBase, "HmiGfx::CConnectionCommandBase::InvokeCallback",
                                "nullptr != pThrdCommand", nullptr);
    return;
  }
  pThrdCommand->Execute();
}

void CConnectionCommandBase::AppendHostIds(DynVar& hostList, RefList refs) {
  for (const CCfREF& ref : refs) {
    if (ref.IsNull()) continue;
    PerixIdentifierVar identifier;
    CVantToolkit::CfRef2HmiRef(ref.Get(), identifier);
    hostList.append(identifier);
  }
}

}  // namespace HmiGfx
