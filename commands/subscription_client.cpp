#include "commands/subscription_client.h"

#include <algorithm>

namespace HmiGfx {
namespace {

bool Holds(const std::vector<std::thread::id>& ids, std::thread::id id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Deliveries of any subscription that the calling thread is inside now.
thread_local int tDeliveriesInside = 0;

}  // namespace

CSubscriptionClient::InsideDelivery::InsideDelivery() { ++tDeliveriesInside; }
CSubscriptionClient::InsideDelivery::~InsideDelivery() { --tDeliveriesInside; }
bool CSubscriptionClient::InsideDelivery::OnThisThread() { return tDeliveriesInside != 0; }

// The callback is released outside the lock: its Release may run any client code. A thread
// that detaches from inside a delivery counts as detaching while it waits, so that two
// deliveries that both end the subscription do not wait for each other. A thread inside a
// delivery of another subscription does not wait at all: that delivery's thread may be
// waiting for it in turn (two handles released inside each other's notification).
void CSubscriptionClient::Detach() {
  NotificationCallbackChannel released;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    detached_ = true;
    released = std::move(channel_);
    if (InsideDelivery::OnThisThread() && !Holds(inside_, std::this_thread::get_id())) return;
    const std::thread::id self = std::this_thread::get_id();
    const bool fromInside = Holds(inside_, self);
    if (fromInside) {
      detaching_.push_back(self);
      left_.notify_all();
    }
    left_.wait(lock, [this] { return !OthersInside(); });
    if (fromInside) detaching_.erase(std::find(detaching_.begin(), detaching_.end(), self));
  }
}

void CSubscriptionClient::Leave() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    inside_.erase(std::find(inside_.begin(), inside_.end(), std::this_thread::get_id()));
  }
  left_.notify_all();
}

// Deliveries whose thread is itself detaching are not waited for.
bool CSubscriptionClient::OthersInside() const {
  const std::thread::id self = std::this_thread::get_id();
  return std::any_of(inside_.begin(), inside_.end(),
                     [&](std::thread::id id) { return id != self && !Holds(detaching_, id); });
}

}  // namespace HmiGfx
