// The framework's thread object: one worker thread with a queue of commands.
// Created by CfCreateInstance with a count of 0; the last Release frees it (joining the
// worker unless it is the worker itself that releases). Post may be called from any
// thread; Start and Stop by the owner. The worker executes the queued commands one at a
// time in posting order and releases each once after Execute.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "host/cf_thread.h"

namespace cf_core_standin {

struct CommandQueue;

class CfThreadObject final : public ICfThreadObject {
 public:
  CfThreadObject();
  CfThreadObject(const CfThreadObject&) = delete;
  CfThreadObject& operator=(const CfThreadObject&) = delete;

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override;

  // Queues command with a reference of its own; after Stop the command is refused
  // (*accepted false) and no reference is kept. flag has no effect.
  CFRESULT Post(HmiShd::ICommand* command, bool flag, bool* accepted) override;
  // Starts the worker, named after name (at most 15 bytes of it); only once.
  CFRESULT Start(CFSTR name) override;
  // Asks the worker to end after its current command; with wait, also waits for it to
  // end (unless called on the worker itself). Commands still queued are released unexecuted.
  CFRESULT Stop(bool wait) override;

 private:
  ~CfThreadObject();
  void Join();

  std::atomic<std::uint32_t> references_{0};
  // Shared with the worker, so that the worker can finish even when the object is freed
  // by one of its own commands.
  std::shared_ptr<CommandQueue> queue_;
  std::mutex threadMutex_;  // guards worker_ (Start, joins)
  std::thread worker_;
};

}  // namespace cf_core_standin
