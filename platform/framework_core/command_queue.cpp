/*
 * Hands commands from posting threads to a worker in first-in, first-out order, with a stop flag
 * that both sides check under the mutex.
 */
#include "platform/framework_core/command_queue.h"

namespace cf_core_standin {

bool CommandQueue::Push(HmiShd::ICommand* command) {
  {
    std::lock_guard lock(mutex);
    if (stopped) return false;
    commands.push_back(command);
  }
  changed.notify_one();
  return true;
}

HmiShd::ICommand* CommandQueue::WaitPop() {
  std::unique_lock lock(mutex);
  changed.wait(lock, [this] { return stopped || !commands.empty(); });
  // A stop wins over commands still queued; they stay in the deque until ReleaseQueued. Otherwise
  // the reference taken over by Push passes to the caller.
  if (stopped) return nullptr;
  HmiShd::ICommand* command = commands.front();
  commands.pop_front();
  return command;
}

void CommandQueue::RequestStop() {
  {
    std::lock_guard lock(mutex);
    stopped = true;
  }
  changed.notify_all();
}

// The commands are released outside the lock: a command's destructor may post or stop.
void CommandQueue::ReleaseQueued() {
  std::deque<HmiShd::ICommand*> taken;
  {
    std::lock_guard lock(mutex);
    taken.swap(commands);
  }
  for (HmiShd::ICommand* command : taken) command->Release();
}

}  // namespace cf_core_standin
