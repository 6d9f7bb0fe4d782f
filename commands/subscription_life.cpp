#include "commands/subscription_life.h"

#include <algorithm>
#include <map>

#include "commands/command_results.h"

namespace HmiGfx {
namespace {

// Deliveries of any subscription that the calling thread is inside now.
thread_local int tDeliveriesInside = 0;

// The subscriptions whose end the runtime still owes, each with a reference of its own.
// Taken inside a life's mutex, never the other way round.
class COpenSubscriptions {
 public:
  void Add(CSubscriptionLife* life) VCS_EXCLUDES(mutex_) {
    CLockGuard guard(mutex_);
    open_.emplace(life, CCfPtr<CSubscriptionLife>(life));
  }
  // The registry's reference, for the caller to let go outside every lock.
  CCfPtr<CSubscriptionLife> Remove(CSubscriptionLife* life) VCS_EXCLUDES(mutex_) {
    CLockGuard guard(mutex_);
    const auto found = open_.find(life);
    if (found == open_.end()) return {};
    CCfPtr<CSubscriptionLife> removed = std::move(found->second);
    open_.erase(found);
    return removed;
  }
  std::map<CSubscriptionLife*, CCfPtr<CSubscriptionLife>> TakeAll() VCS_EXCLUDES(mutex_) {
    std::map<CSubscriptionLife*, CCfPtr<CSubscriptionLife>> all;
    CLockGuard guard(mutex_);
    all.swap(open_);
    return all;
  }

 private:
  CMutex mutex_;
  std::map<CSubscriptionLife*, CCfPtr<CSubscriptionLife>> open_ VCS_GUARDED_BY(mutex_);
};

COpenSubscriptions& OpenSubscriptions() {
  static COpenSubscriptions open;
  return open;
}

}  // namespace

CSubscriptionLife::CDeliveryScope::CDeliveryScope() { ++tDeliveriesInside; }
CSubscriptionLife::CDeliveryScope::~CDeliveryScope() { --tDeliveriesInside; }
bool CSubscriptionLife::InsideAnyDelivery() { return tDeliveriesInside != 0; }

CSubscriptionLife::CSubscriptionLife(IConnectionSourceNotification* callback) : channel_(callback) {}

std::uint32_t CSubscriptionLife::Release() {
  const std::uint32_t remaining = count_.Decrement();
  if (remaining == 0) delete this;
  return remaining;
}

CSubscriptionLife::State CSubscriptionLife::CurrentState() const {
  CLockGuard guard(mutex_);
  return state_;
}

bool CSubscriptionLife::Delivering() const {
  CLockGuard guard(mutex_);
  return GateOpen();
}

// The registry entry is made under the life's mutex, so that no end can come between the
// confirmation and the entry.
bool CSubscriptionLife::Confirm(Hmi::ITagSubscription* target) {
  CCfPtr<Hmi::ITagSubscription> late(target);
  {
    CLockGuard guard(mutex_);
    if (state_ == State::kPending) {
      state_ = State::kActive;
      target_ = std::move(late);
      OpenSubscriptions().Add(this);
      return true;
    }
  }
  if (late) late->End();
  return false;
}

CCfPtr<Hmi::ITagSubscription> CSubscriptionLife::ActiveTarget() const {
  CLockGuard guard(mutex_);
  return state_ == State::kActive ? target_ : CCfPtr<Hmi::ITagSubscription>();
}

// The runtime is called outside the mutex: it may deliver on this very thread.
CFRESULT CSubscriptionLife::End() {
  CCfPtr<Hmi::ITagSubscription> target;
  NotificationCallbackChannel callback;
  {
    CLockGuard guard(mutex_);
    if (state_ != State::kActive) return kNoSubscription;
    state_ = State::kEnding;
    target = std::move(target_);
    callback = std::move(channel_);
  }
  const bool accepted = !RuntimeFailed(target->End());
  WaitForDeliveries();
  Ended(accepted, std::move(target));
  return accepted ? CF_S_OK : CF_R_FAIL;
}

void CSubscriptionLife::Ended(bool accepted, CCfPtr<Hmi::ITagSubscription> target) {
  CCfPtr<CSubscriptionLife> registered;
  {
    CLockGuard guard(mutex_);
    state_ = State::kEnded;
    if (accepted) {
      registered = OpenSubscriptions().Remove(this);
    } else {
      target_ = std::move(target);
    }
  }
}

void CSubscriptionLife::Abandon() {
  const bool endedNow = End() != kNoSubscription;
  CCfPtr<Hmi::ITagSubscription> refused;
  CCfPtr<CSubscriptionLife> registered;
  {
    CLockGuard guard(mutex_);
    if (state_ != State::kEnded) return;
    refused = std::move(target_);
    registered = OpenSubscriptions().Remove(this);
  }
  if (refused && !endedNow) refused->End();
}

void CSubscriptionLife::Leave() {
  {
    CLockGuard guard(mutex_);
    inside_.erase(std::find(inside_.begin(), inside_.end(), std::this_thread::get_id()));
  }
  left_.notify_all();
}

void CSubscriptionLife::WaitForDeliveries() {
  if (InsideAnyDelivery()) return;
  CUniqueLock lock(mutex_);
  while (!inside_.empty()) left_.wait(lock);
}

void EndOpenSubscriptions() {
  for (auto& [key, life] : OpenSubscriptions().TakeAll()) life->Abandon();
}

}  // namespace HmiGfx
