#include "platform/framework_core/thread_object.h"

#include <string>
#include <system_error>

#include "platform/framework_core/command_queue.h"
#include "platform/framework_core/live_counts.h"
#include "platform/framework_core/thread_name.h"

namespace cf_core_standin {
namespace {

// The queue that the calling thread works for, when it is a thread object's worker.
thread_local const CommandQueue* tWorkerQueue = nullptr;

// The worker's whole life. It holds the queue by a reference of its own, not the object.
void RunWorker(std::shared_ptr<CommandQueue> queue, std::string systemName) {
  tWorkerQueue = queue.get();
  NameCurrentThread(systemName);
  while (HmiShd::ICommand* command = queue->WaitPop()) {
    command->Execute();
    command->Release();
  }
  queue->ReleaseQueued();
}

}  // namespace

CfThreadObject::CfThreadObject() : queue_(std::make_shared<CommandQueue>()) {
  CountCreated(LiveKind::kThreadObject);
}

// A worker that frees its own thread object (through a command) cannot join itself; it
// is detached and ends on its own after the current command.
CfThreadObject::~CfThreadObject() {
  queue_->RequestStop();
  if (tWorkerQueue == queue_.get()) {
    std::lock_guard lock(threadMutex_);
    worker_.detach();
  } else {
    Join();
  }
  queue_->ReleaseQueued();
  CountDestroyed(LiveKind::kThreadObject);
}

std::uint32_t CfThreadObject::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

// acq_rel: the release that reaches 0 must see every other thread's writes before it
// destroys the object.
std::uint32_t CfThreadObject::Release() {
  const std::uint32_t remaining = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (remaining == 0) delete this;
  return remaining;
}

CFRESULT CfThreadObject::QueryInterface(const CFUUID& interfaceId, void** out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  if (interfaceId == IID_ICfUnknown || interfaceId == IID_ICfThreadObject) {
    AddRef();
    *out = static_cast<ICfThreadObject*>(this);
    return CF_S_OK;
  }
  *out = nullptr;
  return CF_R_NO_INTERFACE;
}

// A refused command gets its reference back at once, so that one handed over with a
// count of 0, as the poster does not keep it, is freed rather than lost.
CFRESULT CfThreadObject::Post(HmiShd::ICommand* command, bool /*flag*/, bool* accepted) {
  if (command == nullptr) return CF_R_INVALID_POINTER;
  command->AddRef();
  const bool queued = queue_->Push(command);
  if (accepted != nullptr) *accepted = queued;
  if (!queued) command->Release();
  return CF_S_OK;
}

CFRESULT CfThreadObject::Start(CFSTR name) {
  std::lock_guard lock(threadMutex_);
  {
    std::lock_guard queueLock(queue_->mutex);
    if (queue_->started || queue_->stopped) return CF_R_INVALID_OBJECT_STATE;
    queue_->started = true;
  }
  try {
    worker_ = std::thread(RunWorker, queue_, SystemThreadName(name));
  } catch (const std::system_error&) {
    std::lock_guard queueLock(queue_->mutex);
    queue_->started = false;
    return CF_R_FAIL;
  }
  return CF_S_OK;
}

CFRESULT CfThreadObject::Stop(bool wait) {
  queue_->RequestStop();
  if (wait && tWorkerQueue != queue_.get()) {
    Join();
    queue_->ReleaseQueued();
  }
  return CF_S_OK;
}

void CfThreadObject::Join() {
  std::lock_guard lock(threadMutex_);
  if (worker_.joinable()) worker_.join();
}

}  // namespace cf_core_standin
