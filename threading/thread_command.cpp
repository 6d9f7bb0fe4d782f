/*
 * Gives commands their shared behaviour: a reference count that ends in self-deletion, interface
 * lookup, and a name taken from the run-time type.
 */
#include "threading/thread_command.h"

#include <string>
#include <typeinfo>

#include "module/interface_table.h"
#include "threading/run_time_class_name.h"

namespace HmiShd {

std::uint32_t CThreadCommand::AddRef() { return count_.Increment(); }

std::uint32_t CThreadCommand::Release() {
  const std::uint32_t remaining = count_.Decrement();
  if (remaining == 0) delete this;
  return remaining;
}

CFRESULT CThreadCommand::QueryInterface(const CFUUID& interfaceId, void** out) {
  // Both bases derive from ICfUnknown, so the conversions are spelled out and ICfUnknown is
  // answered with the ICommand pointer.
  ICommand* command = this;
  IEntity* entity = this;
  return HmiGfx::QueryInterfaceFromTable<CFUUID, ICfUnknown>(
      interfaceId, out, {{IID_ICfUnknown, command}, {IID_ICommand, command}, {IID_IEntity, entity}});
}

CFRESULT CThreadCommand::GetName(CFSTR* out) {
  if (out == nullptr) return CF_R_INVALID_ARGUMENTS;
  *out = RunTimeClassName().CopyOut();
  return CF_S_OK;
}

// Class names are plain ASCII, so widening char by char keeps them intact.
HmiGfx::CCfString CThreadCommand::RunTimeClassName() const {
  // typeid on the object yields its most-derived class; the qualifier is needed because this
  // method hides the free function.
  const std::string narrow = HmiShd::RunTimeClassName(typeid(*this));
  const std::wstring wide(narrow.begin(), narrow.end());
  return HmiGfx::CCfString(wide.c_str());
}

}  // namespace HmiShd
