#include "threading/thread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "host/cf_core.h"
#include "module/allocation.h"
#include "threading/thread_command.h"
#include "threading/thread_command_lambda.h"
#include "module/thread_annotations.h"
#include "module/wait_rule.h"
#include "values/cf_string.h"

namespace HmiShd {

// Passed once the drain's marker command is gone, whether the worker ran it or it was
// released unexecuted.
class CDrainSignal {
 public:
  void Pass() {
    {
      HmiGfx::CLockGuard guard(mutex_);
      passed_ = true;
    }
    passed_changed_.notify_all();
  }
  void Wait() {
    HmiGfx::CUniqueLock lock(mutex_);
    while (!passed_) passed_changed_.wait(lock);
  }

 private:
  HmiGfx::CMutex mutex_;
  std::condition_variable_any passed_changed_;
  bool passed_ VCS_GUARDED_BY(mutex_) = false;
};

namespace {
thread_local bool tOnWorker = false;
}  // namespace

bool OnAnyWorker() { return tOnWorker; }

void CThread::CWorkerIdentity::Execute() {
  tOnWorker = true;
  id_.store(std::this_thread::get_id());
}

CThread::CThread() : CThread(CLSID_CfThreadObject) {}

// The creation's result is not needed: a failed creation leaves the field null.
CThread::CThread(const CFUUID& threadClassId) {
  CfCreateInstance(threadClassId, nullptr, IID_ICfThreadObject, nullptr,
                   reinterpret_cast<void**>(threadObject_.ReleaseAndGetAddressOf()));
}

CThread::~CThread() {
  Stop(false);
  threadObject_.Release();
}

std::uint32_t CThread::AddRef() { return count_.Increment(); }

std::uint32_t CThread::Release() {
  const std::uint32_t remaining = count_.Decrement();
  if (remaining == 0) delete this;
  return remaining;
}

// Without a started thread no worker will ever take the command: a reference is taken and
// dropped so that a command posted with a count of 0 is freed instead of lost, and the poster
// learns that its request will never run. A command the thread object refuses has been
// given back by it already.
CFRESULT CThread::Post(ICommand* command) {
  if (command == nullptr) return CF_S_OK;
  if (!threadObject_ || !started_) {
    command->AddRef();
    command->Release();
    return CF_R_INVALID_OBJECT_STATE;
  }
  bool accepted = false;
  const CFRESULT posted = threadObject_->Post(command, false, &accepted);
  return CF_SUCCEEDED(posted) && accepted ? CF_S_OK : CF_R_INVALID_OBJECT_STATE;
}

CFRESULT CThread::PostCommand(CThreadCommand* command) {
  return Post(command != nullptr ? static_cast<ICommand*>(command) : nullptr);
}

CFRESULT CThread::Start() { return Start(nullptr); }

CFRESULT CThread::Start(const wchar_t* name) {
  if (!threadObject_) return CF_R_INVALID_OBJECT_STATE;
  const HmiGfx::CCfString threadName(name);
  const CFRESULT result = threadObject_->Start(threadName.GetCFSTR());
  if (CF_SUCCEEDED(result)) {
    started_ = true;
    Post(&identity_);
  }
  return result;
}

bool CThread::CheckNotOnWorker(const char* what) const { return HmiGfx::MayWait(OnWorker(), what); }

bool CThread::Drain() {
  if (!threadObject_ || !started_) return true;
  if (!CheckNotOnWorker("HmiShd::CThread::Drain")) return false;
  const auto signal = std::make_shared<CDrainSignal>();
  drainMarker_.Arm(signal);
  Post(&drainMarker_);
  signal->Wait();
  return true;
}

void CThread::CDrainMarker::Arm(std::shared_ptr<CDrainSignal> signal) { signal_ = std::move(signal); }

// The signal is taken out first: the waiter may destroy this handle as soon as it has passed.
std::uint32_t CThread::CDrainMarker::Release() {
  const std::uint32_t remaining = count_.Decrement();
  if (remaining == 0) {
    const std::shared_ptr<CDrainSignal> signal = std::move(signal_);
    if (signal) signal->Pass();
  }
  return remaining;
}

void CThread::Stop() { Stop(false); }

void CThread::Stop(bool wait) {
  if (!threadObject_) return;
  if (wait && !CheckNotOnWorker("HmiShd::CThread::Stop")) wait = false;
  threadObject_->Stop(wait);
}

}  // namespace HmiShd
