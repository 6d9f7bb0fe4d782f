// CSubscriptionLife: the whole life of one status subscription, in one place: its state, the
// runtime's subscription object, the client's notification callback behind the gate that
// every call into the client passes, and its entry in the registry of open subscriptions
// that the module's exit ends. Every transition is made here, under the one mutex.
//
//   pending  --confirmed-------------------> active --End----> ending ----> ended
//      |                                       (Unsubscribe, the handle's last release,
//      +--a failure, or the wait gave up--> given up    no place for the handle, the exit)
//
// - pending: Subscribe waits for the runtime's confirmation; deliveries reach the client.
// - active: confirmed; the handle works on the runtime's object; deliveries reach the client.
// - ending: the end has been asked of the runtime; the gate is closed; deliveries still
//   inside the client on other threads are waited for (see End).
// - ended: over, whatever the runtime answered; the handle refuses everything and calls
//   nothing (only its last release, or the exit, asks the runtime once more to end what it
//   refused).
// - given up: the request failed before it was confirmed: its one failure report was the
//   last call into the client. A confirmation that comes later is ended at the runtime at
//   once, since it is decided under the same mutex as the give-up.
//
// Runtime threads call Confirm, GiveUp and Deliver; client threads the handle's operations
// and End; the subscribing thread GiveUp. Held by reference by the subscription command
// (and so by the notification sink), by the handle and, while the runtime's end is owed, by
// the registry.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "commands/client_callbacks.h"
#include "host/hmi_interfaces.h"
#include "module/atomic_ref_count.h"
#include "module/live_objects.h"
#include "module/thread_annotations.h"
#include "values/cf_ptr.h"

namespace HmiGfx {

class CSubscriptionLife {
 public:
  enum class State { kPending, kActive, kEnding, kEnded, kGivenUp };

  // Unsubscribe on a handle that holds no subscription (never set up, or ended).
  static constexpr CFRESULT kNoSubscription = 0x80000008u;

  // Pending, with a reference on callback (none for a null one). Count 0.
  explicit CSubscriptionLife(IConnectionSourceNotification* callback);
  CSubscriptionLife(const CSubscriptionLife&) = delete;
  CSubscriptionLife& operator=(const CSubscriptionLife&) = delete;

  std::uint32_t AddRef() { return count_.Increment(); }
  std::uint32_t Release();

  State CurrentState() const VCS_EXCLUDES(mutex_);

  // The runtime confirmed with its subscription object (not null). Pending becomes active
  // and open; in any other state the object is ended at the runtime at once (its sink is
  // then given back) and false returned.
  bool Confirm(Hmi::ITagSubscription* target) VCS_EXCLUDES(mutex_);

  // The request failed before it was confirmed: report(channel) makes its one failure report
  // and the client is let go. Only from pending; false (nothing reported) once the
  // subscription was confirmed, ended or given up already.
  template <class TReport>
  bool GiveUp(TReport&& report) VCS_EXCLUDES(mutex_) {
    NotificationCallbackChannel channel;
    {
      CLockGuard guard(mutex_);
      if (state_ != State::kPending) return false;
      state_ = State::kGivenUp;
      channel = std::move(channel_);
    }
    WaitForDeliveries();
    std::forward<TReport>(report)(static_cast<const NotificationCallbackChannel&>(channel));
    return true;
  }

  // Whether a delivery would reach the client now.
  bool Delivering() const VCS_EXCLUDES(mutex_);
  // Runs deliver(channel) on this thread while the gate is open (pending or active), with a
  // reference of the delivery's own on the callback; false without running otherwise.
  template <class TDeliver>
  bool Deliver(TDeliver&& deliver) VCS_EXCLUDES(mutex_) {
    {
      NotificationCallbackChannel channel;
      {
        CLockGuard guard(mutex_);
        if (!GateOpen()) return false;
        channel = channel_;
        inside_.push_back(std::this_thread::get_id());
      }
      const CDeliveryScope scope;
      std::forward<TDeliver>(deliver)(static_cast<const NotificationCallbackChannel&>(channel));
    }  // the delivery's reference goes before the delivery counts as finished
    Leave();
    return true;
  }

  // The runtime's object while active, with a reference for the caller; null otherwise.
  CCfPtr<Hmi::ITagSubscription> ActiveTarget() const VCS_EXCLUDES(mutex_);

  // Ends an active subscription: asks the runtime to end it, closes the gate, waits for the
  // deliveries still inside the client on other threads (unless this thread is inside a
  // delivery itself, which such a thread may be waiting for), lets the callback go. Ended
  // whatever the runtime answers: 0 when it accepted the end, CF_R_FAIL when it refused (the
  // registry keeps it, so that the exit asks once more); kNoSubscription when not active.
  CFRESULT End() VCS_EXCLUDES(mutex_);
  // The last word on it (the handle's last release, the module's exit): an active
  // subscription is ended as End does; one whose end the runtime refused before is asked once
  // more. Either way it is let go then, whatever the answer.
  void Abandon() VCS_EXCLUDES(mutex_);

 private:
  ~CSubscriptionLife() = default;

  // Marks the calling thread as inside a delivery (of any subscription) for its scope.
  struct CDeliveryScope {
    CDeliveryScope();
    ~CDeliveryScope();
    CDeliveryScope(const CDeliveryScope&) = delete;
    CDeliveryScope& operator=(const CDeliveryScope&) = delete;
  };
  static bool InsideAnyDelivery();

  bool GateOpen() const VCS_REQUIRES(mutex_) {
    return (state_ == State::kPending || state_ == State::kActive) && channel_.HasCallback();
  }
  void Leave() VCS_EXCLUDES(mutex_);
  // Returns once no delivery of this subscription is inside the client on another thread.
  // Not from inside a delivery: that delivery's thread may be waiting for this one.
  void WaitForDeliveries() VCS_EXCLUDES(mutex_);
  // The registry's side of an end the runtime accepted (true) or refused.
  void Ended(bool accepted, CCfPtr<Hmi::ITagSubscription> target) VCS_EXCLUDES(mutex_);


  CCfAtomicRefCount count_;
  CLiveObject<LiveKind::kSubscription> live_;
  mutable CMutex mutex_;
  std::condition_variable_any left_;  // a delivery left the client
  State state_ VCS_GUARDED_BY(mutex_) = State::kPending;
  // The runtime's object: active; also ended when the runtime refused the end (for the exit).
  CCfPtr<Hmi::ITagSubscription> target_ VCS_GUARDED_BY(mutex_);
  NotificationCallbackChannel channel_ VCS_GUARDED_BY(mutex_);  // empty once the gate closed
  std::vector<std::thread::id> inside_ VCS_GUARDED_BY(mutex_);   // one entry per delivery running
};

// The module's exit: ends every subscription whose runtime end is still owed (a handle the
// client kept, or an end the runtime refused) and lets their clients go.
void EndOpenSubscriptions();

}  // namespace HmiGfx
