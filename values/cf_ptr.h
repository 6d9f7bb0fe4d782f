// CCfPtr<T>: holds one reference of an interface, for framework interfaces and runtime
// interfaces alike (any T with AddRef and Release). The holder owns its reference and
// releases it exactly once; a plain value, not for use from two threads at once.
#pragma once

#include <utility>

#include "host/cf_types.h"

namespace HmiGfx {

template <class T>
class CCfPtr {
 public:
  CCfPtr() = default;
  explicit CCfPtr(T* pointer) : pointer_(pointer) { AddRefIfAny(pointer_); }
  CCfPtr(const CCfPtr& other) : pointer_(other.pointer_) { AddRefIfAny(pointer_); }
  CCfPtr(CCfPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ~CCfPtr() { Release(); }

  CCfPtr& operator=(const CCfPtr& other) { return Assign(other.pointer_); }
  CCfPtr& operator=(T* pointer) { return Assign(pointer); }
  CCfPtr& operator=(CCfPtr&& other) noexcept {
    if (this != &other) {
      Release();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }

  // Takes a reference that the caller already holds (no AddRef).
  static CCfPtr Adopt(T* pointer) {
    CCfPtr holder;
    holder.pointer_ = pointer;
    return holder;
  }

  // The holder is null before the Release call, so a Release that comes back here is harmless.
  void Release() {
    if (T* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  // Hands the reference to the caller; the holder becomes empty.
  T* Detach() { return std::exchange(pointer_, nullptr); }

  // For an out-parameter: the slot when empty; null when not, so the callee gets no place
  // to store into and nothing held is overwritten.
  T** OutPtr() { return pointer_ == nullptr ? &pointer_ : nullptr; }
  T** ReleaseAndGetAddressOf() {
    Release();
    return &pointer_;
  }

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // Asks source for the interface iid into destination, which is emptied first. TId is
  // CFUUID for framework interfaces, the runtime's id type for runtime interfaces.
  template <class TSource, class TId>
  static CFRESULT QueryFrom(const CCfPtr<TSource>& source, CCfPtr* destination, const TId& iid) {
    if (destination == nullptr) return CF_R_INVALID_ARGUMENTS;
    destination->Release();
    if (!source) return CF_R_INVALID_POINTER;
    return source->QueryInterface(iid, reinterpret_cast<void**>(destination->OutPtr()));
  }

 private:
  static void AddRefIfAny(T* pointer) {
    if (pointer != nullptr) pointer->AddRef();
  }

  CCfPtr& Assign(T* pointer) {
    if (pointer == pointer_) return *this;
    // The new reference is taken before the old one goes: the old object may be what keeps
    // the new one alive.
    AddRefIfAny(pointer);
    if (T* old = std::exchange(pointer_, pointer)) old->Release();
    return *this;
  }

  T* pointer_ = nullptr;
};

}  // namespace HmiGfx
