#include "threading/thread.h"

#include "host/cf_core.h"
#include "threading/thread_command.h"
#include "values/cf_string.h"

namespace HmiShd {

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

// Without a thread object no worker will ever take the command: a reference is taken and
// dropped so that a command posted with a count of 0 is freed instead of lost.
CFRESULT CThread::Post(ICommand* command) {
  if (command == nullptr) return CF_S_OK;
  if (!threadObject_) {
    command->AddRef();
    command->Release();
    return CF_S_OK;
  }
  bool accepted = false;
  threadObject_->Post(command, false, &accepted);
  return CF_S_OK;
}

CFRESULT CThread::PostCommand(CThreadCommand* command) {
  return Post(command != nullptr ? static_cast<ICommand*>(command) : nullptr);
}

CFRESULT CThread::Start() { return Start(nullptr); }

CFRESULT CThread::Start(const wchar_t* name) {
  if (!threadObject_) return CF_R_INVALID_OBJECT_STATE;
  const HmiGfx::CCfString threadName(name);
  return threadObject_->Start(threadName.GetCFSTR());
}

void CThread::Stop() { Stop(false); }

void CThread::Stop(bool wait) {
  if (threadObject_) threadObject_->Stop(wait);
}

}  // namespace HmiShd
