// CThreadCommand: the base of every command that the worker thread runs. Made with new at a
// count of 0; whoever posts it hands it to the thread object, which holds the references
// from then on, and the last Release (on whichever thread) deletes it. The count is atomic;
// everything else belongs to the one thread that executes the command.
#pragma once

#include <cstdint>

#include "host/cf_thread.h"
#include "module/atomic_ref_count.h"
#include "module/live_objects.h"
#include "threading/entity.h"
#include "values/cf_string.h"

namespace HmiShd {

class CThreadCommand : public ICommand, public IEntity {
 protected:
  // Declared before GetName, so that the destructor takes the slot right after Execute in the
  // primary table, and GetName the one after it.
  virtual ~CThreadCommand() = default;

 public:
  CThreadCommand(const CThreadCommand&) = delete;
  CThreadCommand& operator=(const CThreadCommand&) = delete;

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  // ICfUnknown and ICommand give the ICommand pointer, IEntity the IEntity pointer.
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override;
  // The run-time class name of the most-derived class, as "class <qualified name>".
  CFRESULT GetName(CFSTR* out) override;

  // Whether the caller's is the only reference (for a holder that keeps the command).
  bool OnlyHolder() const { return count_.Value() == 1; }

 protected:
  CThreadCommand() = default;

  // What GetName of this class answers, for derived classes that keep their own name.
  HmiGfx::CCfString RunTimeClassName() const;

 private:
  HmiGfx::CCfAtomicRefCount count_;
  HmiGfx::CLiveObject<HmiGfx::LiveKind::kCommand> live_;
};

}  // namespace HmiShd
