// One reference the simulated runtime holds on a caller's object (a reply or a notification
// sink): taken at construction, given back exactly once at destruction, and counted meanwhile.
// Moved into the delivery of one answer (shared by its steps), so the last step to finish gives
// it back; a moved-from hold gives back nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/sim_runtime/tracking.h"

namespace sim::detail {

template <class T>
class HeldReference {
 public:
  HeldReference(T* object, std::atomic<std::int64_t>& counter) : object_(object), counter_(counter) {
    object_->AddRef();
    counter_.fetch_add(1, std::memory_order_relaxed);
  }
  HeldReference(HeldReference&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)), counter_(other.counter_) {}
  HeldReference(const HeldReference&) = delete;
  HeldReference& operator=(const HeldReference&) = delete;
  HeldReference& operator=(HeldReference&&) = delete;
  ~HeldReference() {
    if (object_ == nullptr) return;
    if (!ShuttingDown()) object_->Release();
    counter_.fetch_sub(1, std::memory_order_relaxed);
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }

 private:
  T* object_;
  std::atomic<std::int64_t>& counter_;
};

template <class T>
HeldReference<T> HoldReply(T* reply) {
  return HeldReference<T>(reply, TheCounters().heldReplies);
}

template <class T>
std::shared_ptr<HeldReference<T>> HoldSink(T* sink) {
  return std::make_shared<HeldReference<T>>(sink, TheCounters().heldSinks);
}

}  // namespace sim::detail
