#include "commands/connection_command_base.h"

#include <utility>

#include "commands/item_checks.h"
#include "host/vant_toolkit.h"
#include "tracing/trace.h"
#include "values/cf_variant.h"

namespace HmiGfx {

// Replaces both maps as a whole; names the command held before are lost.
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

void CConnectionCommandBase::AppendHostIds(DynVar& hostList, RefList refs, std::optional<std::uint32_t> elementId) {
  for (const CCfREF& ref : refs) {
    // A skipped reference leaves no gap, so positions in hostList need not match those in refs: of
    // three references with the second null, the third becomes the second entry.
    if (ref.IsNull()) continue;
    PerixIdentifierVar identifier;
    CVantToolkit::CfRef2HmiRef(ref.Get(), identifier);
    if (elementId) identifier.setElementID(*elementId);
    hostList.append(identifier);
  }
}

bool CConnectionCommandBase::ResolveItemRefs(const CCfVariant& items, RefList& refs) {
  if (!IsSrefItemVariant(items)) return false;
  resolver_.GetRefsFromSRefArray(kConnectionKind, &items.Get(), refs, unresolvedNames_, names_, false);
  return true;
}

bool CConnectionCommandBase::TakeItemRefs(const CCfVariant& ownItems, RefList& refs) {
  if (!IsSrefItemVariant(ownItems)) return false;
  resolver_.TakeRefsFromSRefArray(kConnectionKind, ownItems.Get(), refs, unresolvedNames_, names_, false);
  return true;
}

}  // namespace HmiGfx
