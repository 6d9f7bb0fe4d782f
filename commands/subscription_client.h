// CSubscriptionClient: the client's side of one status subscription, its notification callback
// behind a gate that every call into the client passes. Deliveries come on runtime threads,
// possibly several at once. Detach (Unsubscribe, the handle's last release, a subscription
// that was never set up, the module's exit) closes the gate for good and returns only once no
// delivery of another thread is still inside the client and the module's references on the
// callback are gone: from then on the client is never called again.
//
// A detach from inside a delivery on the same thread (Unsubscribe called in OnDataChanged)
// cannot wait for that delivery; it closes the gate, and the delivery's own reference on the
// callback goes when the client's call returns. Nor does it wait for a delivery of another
// thread that is detaching from inside itself too.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "commands/client_callbacks.h"

namespace HmiGfx {

class CSubscriptionClient {
 public:
  // Takes a reference on callback (none for a null one).
  explicit CSubscriptionClient(IConnectionSourceNotification* callback) : channel_(callback) {}
  CSubscriptionClient(const CSubscriptionClient&) = delete;
  CSubscriptionClient& operator=(const CSubscriptionClient&) = delete;

  // Runs deliver(channel) on this thread while the gate is open, with a reference of the
  // delivery's own; false without running once the client is detached.
  template <class TDeliver>
  bool Deliver(TDeliver&& deliver) {
    {
      NotificationCallbackChannel channel;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        if (detached_) return false;
        channel = channel_;
        inside_.push_back(std::this_thread::get_id());
      }
      const InsideDelivery inside;
      std::forward<TDeliver>(deliver)(static_cast<const NotificationCallbackChannel&>(channel));
    }  // the delivery's reference goes before the delivery counts as finished
    Leave();
    return true;
  }

  bool Attached() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return !detached_ && channel_.HasCallback();
  }

  // Closes the gate, waits for the deliveries of other threads and lets the callback go.
  void Detach();

 private:
  // Marks the calling thread as inside a delivery for its scope.
  struct InsideDelivery {
    InsideDelivery();
    ~InsideDelivery();
    static bool OnThisThread();
  };

  void Leave();
  // Whether a thread other than the calling one is inside a delivery. Requires mutex_.
  bool OthersInside() const;

  mutable std::mutex mutex_;
  std::condition_variable left_;
  NotificationCallbackChannel channel_;  // guarded by mutex_; empty once detached
  bool detached_ = false;                // guarded by mutex_
  std::vector<std::thread::id> inside_;     // guarded by mutex_; one entry per delivery running
  std::vector<std::thread::id> detaching_;  // guarded by mutex_; deliveries now in Detach
};

}  // namespace HmiGfx
