#include "threading/thread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "host/cf_core.h"
#include "module/allocation.h"
#include "threading/thread_command.h"
#include "threading/thread_command_lambda.h"
#include "values/cf_string.h"

namespace HmiShd {
namespace {

// Passed once the drain's marker command is gone, whether the worker ran it or it was
// released unexecuted.
class CDrainSignal {
 public:
  void Pass() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      passed_ = true;
    }
    passed_changed_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    passed_changed_.wait(lock, [this] { return passed_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable passed_changed_;
  bool passed_ = false;  // guarded by mutex_
};

// Held only by the marker's callable: its end passes the signal.
struct DrainMark {
  explicit DrainMark(std::shared_ptr<CDrainSignal> signal) : signal(std::move(signal)) {}
  DrainMark(const DrainMark&) = delete;
  DrainMark& operator=(const DrainMark&) = delete;
  ~DrainMark() { signal->Pass(); }
  std::shared_ptr<CDrainSignal> signal;
};

}  // namespace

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
  if (CF_SUCCEEDED(result)) started_ = true;
  return result;
}

void CThread::Drain() {
  if (!threadObject_ || !started_) return;
  const auto signal = std::make_shared<CDrainSignal>();
  {
    auto mark = std::make_shared<DrainMark>(signal);
    CThreadCommandLambda* marker = HmiGfx::NewObject<CThreadCommandLambda>([mark] {});
    if (marker == nullptr) return;
    mark.reset();  // the marker holds the only one now
    Post(marker);
  }
  signal->Wait();
}

void CThread::Stop() { Stop(false); }

void CThread::Stop(bool wait) {
  if (threadObject_) threadObject_->Stop(wait);
}

}  // namespace HmiShd
