// CThread: the module's handle on one worker thread of the framework core's thread object.
// It runs no thread itself; it keeps the thread object's interface and forwards start, post
// and stop to it. The owner (the broker) calls Start and Stop from its constructor and
// destructor; Post may come from any thread. Without a thread object every call does nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "host/cf_thread.h"
#include "module/atomic_ref_count.h"
#include "threading/thread_command.h"
#include "values/cf_ptr.h"

namespace HmiShd {

class CDrainSignal;

// Whether the calling thread is the worker of any handle (once it has run its first command).
bool OnAnyWorker();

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
  // wait: return only once the thread has ended and no command runs any more. A wait on the
  // worker itself would never end: it is refused (see Drain).
  void Stop(bool wait);
  // Returns once every command posted before has run, the worker running them in posting
  // order; at once when no worker runs. Called on the worker itself, which would wait for
  // itself for ever, it is a fault of the caller: an assertion in debug builds; otherwise
  // traced at level 2 and false, without waiting.
  bool Drain();

  bool HasThreadObject() const { return static_cast<bool>(threadObject_); }
  // Whether the calling thread is this handle's worker.
  bool OnWorker() const { return workerId_.load() == std::this_thread::get_id(); }

 protected:
  // The thread object of another class id; for a handle whose thread object cannot be made.
  explicit CThread(const CFUUID& threadClassId);

 private:
  // The first command Start posts: the worker names its thread. Part of the handle, so that
  // no allocation can fail it; the thread object holds it only until it has run or been
  // released by a stop, both before the handle goes.
  class CWorkerIdentity final : public CThreadCommand {
   public:
    explicit CWorkerIdentity(std::atomic<std::thread::id>& id) : id_(id) {}
    ~CWorkerIdentity() override = default;
    std::uint32_t AddRef() override { return count_.Increment(); }
    std::uint32_t Release() override { return count_.Decrement(); }  // never deletes
    void Execute() override;

   private:
    std::atomic<std::thread::id>& id_;
    HmiGfx::CCfAtomicRefCount count_;
  };

  // The command a drain posts last: once the worker has run it, or a stop has released it
  // unexecuted, its last Release passes the drain's signal. Part of the handle, like the
  // identity command, so that a drain needs no allocation.
  class CDrainMarker final : public CThreadCommand {
   public:
    ~CDrainMarker() override = default;
    void Arm(std::shared_ptr<CDrainSignal> signal);
    std::uint32_t AddRef() override { return count_.Increment(); }
    std::uint32_t Release() override;
    void Execute() override {}

   private:
    std::shared_ptr<CDrainSignal> signal_;  // set by Drain before the post
    HmiGfx::CCfAtomicRefCount count_;
  };

  // False (traced; an assertion in debug builds) on the worker itself.
  bool CheckNotOnWorker(const char* what) const;

  std::atomic<std::thread::id> workerId_{};  // the worker, once it has run its first command
  CWorkerIdentity identity_{workerId_};
  CDrainMarker drainMarker_;
  HmiGfx::CCfPtr<ICfThreadObject> threadObject_;
  HmiGfx::CCfAtomicRefCount count_;
  // Set by the owner's Start before any Post (the broker starts it in its constructor).
  bool started_ = false;
};

}  // namespace HmiShd
