// CThread: the module's handle on one worker thread of the framework core's thread object.
// It runs no thread itself; it keeps the thread object's interface and forwards start, post
// and stop to it. The owner (the broker) calls Start and Stop from its constructor and
// destructor; Post may come from any thread. Without a thread object every call does nothing.
#pragma once

#include <cstdint>

#include "host/cf_thread.h"
#include "module/atomic_ref_count.h"
#include "values/cf_ptr.h"

namespace HmiShd {

class CThreadCommand;

class CThread {
 public:
  CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  virtual std::uint32_t AddRef();
  virtual std::uint32_t Release();  // deletes the object at 0
  // Stops the thread without waiting, then releases the thread object.
  virtual ~CThread();

  // Hands command to the worker, which executes it once and releases it; a command with a
  // count of 0 is thus destroyed by the worker. CF_R_INVALID_OBJECT_STATE when it will never
  // run (no thread object, a thread not started, or one that refused it, after a stop):
  // the command has been released then.
  virtual CFRESULT Post(ICommand* command);
  virtual CFRESULT PostCommand(CThreadCommand* command);
  virtual CFRESULT Start();  // unnamed thread
  virtual void Stop();       // without waiting

  // CF_R_INVALID_OBJECT_STATE without a thread object, else the thread object's result.
  CFRESULT Start(const wchar_t* name);
  // wait: return only once the thread has ended and no command runs any more.
  void Stop(bool wait);
  // Returns once every command posted before has run, the worker running them in posting
  // order; at once when no worker runs. Never on the worker itself.
  void Drain();

  bool HasThreadObject() const { return static_cast<bool>(threadObject_); }

 protected:
  // The thread object of another class id; for a handle whose thread object cannot be made.
  explicit CThread(const CFUUID& threadClassId);

 private:
  HmiGfx::CCfPtr<ICfThreadObject> threadObject_;
  HmiGfx::CCfAtomicRefCount count_;
  // Set by the owner's Start before any Post (the broker starts it in its constructor).
  bool started_ = false;
};

}  // namespace HmiShd
