#include "commands/subscription_client.h"

#include <algorithm>

namespace HmiGfx {

// The callback is released outside the lock: its Release may run any client code.
void CSubscriptionClient::Detach() {
  NotificationCallbackChannel released;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    detached_ = true;
    released = std::move(channel_);
    left_.wait(lock, [this] { return !OthersInside(); });
  }
}

void CSubscriptionClient::Leave() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    inside_.erase(std::find(inside_.begin(), inside_.end(), std::this_thread::get_id()));
  }
  left_.notify_all();
}

bool CSubscriptionClient::OthersInside() const {
  const std::thread::id self = std::this_thread::get_id();
  return std::any_of(inside_.begin(), inside_.end(), [self](std::thread::id id) { return id != self; });
}

}  // namespace HmiGfx
