#include "module/background_work.h"

#include <condition_variable>
#include <chrono>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "module/allocation.h"
#include "module/thread_annotations.h"
#include "module/wait_rule.h"

namespace HmiGfx {
namespace {

thread_local bool tOnModuleThread = false;

// One thread of the module. Its entry stays in the list until the thread is joined.
struct CModuleThread {
  std::thread thread;
  bool ended = false;  // the thread has taken its last work; only its return is left
};

class CModuleThreads {
 public:
  // Destroyed only once no work is left (see Threads()); a thread that has run its last work
  // still takes the mutex once to say so, which is waited for before all are joined.
  ~CModuleThreads() {
    std::list<CModuleThread> ended;
    {
      CUniqueLock lock(mutex_);
      while (AnyRunning()) changed_.wait(lock);
      ended = TakeEnded();
    }
    Join(ended);
  }

  void Run(std::function<void()> work) {
    std::list<CModuleThread> ended;
    {
      CLockGuard lock(mutex_);
      queue_.push_back(std::move(work));
      ++unfinished_;
      StartThread();
      ended = TakeEnded();
    }
    Join(ended);
  }

  bool Wait(std::chrono::milliseconds limit) {
    CUniqueLock lock(mutex_);
    // Work that no thread could be started for is run here, on the exit's own thread.
    if (!queue_.empty() && !AnyRunning() && !StartThread()) RunQueuedHere();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (unfinished_ != 0 && changed_.wait_until(lock, deadline) != std::cv_status::timeout) {
    }
    const bool done = unfinished_ == 0;
    std::list<CModuleThread> ended = TakeEnded();
    lock.unlock();
    Join(ended);
    return done;
  }

 private:
  // False when no thread can be had: the work stays queued.
  bool StartThread() VCS_REQUIRES(mutex_) {
    if (!AllocationAllowed(typeid(CModuleThreadStart))) return false;
    try {
      threads_.emplace_back();
      CModuleThread* entry = &threads_.back();
      entry->thread = std::thread([this, entry] { Work(*entry); });
      return true;
    } catch (...) {  // std::system_error, or no memory for the entry or the thread's state
      if (!threads_.empty() && !threads_.back().thread.joinable()) threads_.pop_back();
      return false;
    }
  }

  // A thread takes queued work until none is left; the work's own state goes outside the lock.
  void Work(CModuleThread& self) {
    tOnModuleThread = true;
    CUniqueLock lock(mutex_);
    while (!queue_.empty()) RunFirst();
    self.ended = true;
    changed_.notify_all();
  }

  void RunQueuedHere() VCS_REQUIRES(mutex_) {
    while (!queue_.empty()) RunFirst();
  }

  // Lets the mutex go for the work and takes it again.
  void RunFirst() VCS_REQUIRES(mutex_) {
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    mutex_.unlock();
    work();
    work = nullptr;
    mutex_.lock();
    --unfinished_;
    changed_.notify_all();
  }

  bool AnyRunning() const VCS_REQUIRES(mutex_) {
    for (const CModuleThread& entry : threads_) {
      if (!entry.ended) return true;
    }
    return false;
  }

  std::list<CModuleThread> TakeEnded() VCS_REQUIRES(mutex_) {
    std::list<CModuleThread> ended;
    for (auto entry = threads_.begin(); entry != threads_.end();) {
      const auto next = std::next(entry);
      if (entry->ended) ended.splice(ended.end(), threads_, entry);
      entry = next;
    }
    return ended;
  }

  // The one place where the module's threads are joined: only those that have ended.
  static void Join(std::list<CModuleThread>& ended) {
    for (CModuleThread& entry : ended) {
      if (entry.thread.joinable()) entry.thread.join();
    }
  }

  CMutex mutex_;
  std::condition_variable_any changed_;                    // unfinished_ or an entry's ended changed
  std::deque<std::function<void()>> queue_ VCS_GUARDED_BY(mutex_);
  std::size_t unfinished_ VCS_GUARDED_BY(mutex_) = 0;   // handed over and not yet ended
  std::list<CModuleThread> threads_ VCS_GUARDED_BY(mutex_);  // entries never move while listed
};

// How long the module's unload (or the process's exit) gives work under way to end, when the
// host left without the exit that waits for it (a last release followed at once by exit).
constexpr std::chrono::milliseconds kUnloadGrace{2000};

// The threads' list outlives the static objects' end while work is still under way: a running
// thread still takes its mutex and its queue after its work returns, so the list is destroyed
// only once that work has ended, and is otherwise left to the process.
class CModuleThreadsOwner {
 public:
  ~CModuleThreadsOwner() {
    if (threads_->Wait(kUnloadGrace)) delete threads_;
  }
  CModuleThreads& Get() { return *threads_; }

 private:
  CModuleThreads* threads_ = new CModuleThreads;
};

CModuleThreads& Threads() {
  static CModuleThreadsOwner owner;
  return owner.Get();
}

}  // namespace

void RunInBackground(std::function<void()> work) { Threads().Run(std::move(work)); }

// A module thread would wait for its own work.
bool WaitForBackgroundWork(std::chrono::milliseconds limit) {
  if (!MayWait(OnModuleThread(), "HmiGfx::WaitForBackgroundWork")) return false;
  return Threads().Wait(limit);
}

bool OnModuleThread() { return tOnModuleThread; }

}  // namespace HmiGfx
