// The object model of what the simulated runtime hands out: an atomic reference count that
// starts at 0 (the creator takes the first reference), destruction at the last Release, and
// QueryInterface answering IID_IHmiUnknown and the object's own id. Ref is the runtime's own
// holder of such objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "host/hmi_interfaces.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "platform/sim_runtime/tracking.h"

namespace sim::detail {

inline constexpr std::uint32_t kNoInterface = 0x80000009u;

template <class TInterface>
class RuntimeObject : public TInterface, private LiveObject {
 public:
  std::uint32_t AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }

  std::uint32_t Release() override {
    // acq_rel: the writes of every thread that released before are visible to the deleter.
    const std::uint32_t count = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }

  std::uint32_t QueryInterface(const UuidVar& interfaceId, void** out) override {
    if (out == nullptr) return kCodeInvalidPointer;
    const UuidVar* own = OwnId();
    if (interfaceId == Hmi::IID_IHmiUnknown || (own != nullptr && interfaceId == *own)) {
      AddRef();
      *out = static_cast<TInterface*>(this);
      return 0;
    }
    *out = nullptr;
    return kNoInterface;
  }

 protected:
  RuntimeObject() = default;
  ~RuntimeObject() override = default;
  // The interface id the object answers besides IID_IHmiUnknown, if any.
  virtual const UuidVar* OwnId() const { return nullptr; }

 private:
  std::atomic<std::uint32_t> count_{0};
};

// Holds one reference on a runtime object.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* object) : object_(object) {
    if (object_ != nullptr) object_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // From a holder of a derived object (an entry class into a holder of its interface).
  template <class TDerived>
  Ref(Ref<TDerived>&& other) noexcept : object_(other.Detach()) {}  // NOLINT: implicit on purpose
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_ != nullptr) object_->Release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference to the caller.
  T* Detach() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};

template <class T, class... TArgs>
Ref<T> MakeRef(TArgs&&... args) {
  return Ref<T>(new T(std::forward<TArgs>(args)...));
}

}  // namespace sim::detail
