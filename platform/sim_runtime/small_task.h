// A move-only callable taking no arguments, kept inside the object when it fits (the closures
// of the runtime's steps and pool tasks do), so that posting work costs no allocation; a larger
// one goes to the heap. Unlike std::function it holds closures that own move-only values and
// keeps closures that hold a shared_ptr or two in place.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace sim::detail {

class SmallTask {
 public:
  static constexpr std::size_t kInlineSize = 64;

  SmallTask() = default;
  template <class TCallable, class = std::enable_if_t<!std::is_same_v<std::decay_t<TCallable>, SmallTask>>>
  SmallTask(TCallable&& callable) {  // NOLINT: implicit, as std::function
    using T = std::decay_t<TCallable>;
    if constexpr (Fits<T>()) {
      new (storage_) T(std::forward<TCallable>(callable));
      ops_ = &kInlineOps<T>;
    } else {
      new (storage_) T*(new T(std::forward<TCallable>(callable)));
      ops_ = &kHeapOps<T>;
    }
  }
  SmallTask(SmallTask&& other) noexcept { Take(other); }
  SmallTask& operator=(SmallTask&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  SmallTask& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  SmallTask(const SmallTask&) = delete;
  SmallTask& operator=(const SmallTask&) = delete;
  ~SmallTask() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  void operator()() { ops_->call(storage_); }

 private:
  struct Ops {
    void (*call)(void* storage);
    void (*move)(void* from, void* to) noexcept;  // leaves from destroyed
    void (*destroy)(void* storage) noexcept;
  };

  template <class T>
  static constexpr bool Fits() {
    return sizeof(T) <= kInlineSize && alignof(T) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<T>;
  }

  template <class T>
  static constexpr Ops kInlineOps{
      [](void* storage) { (*static_cast<T*>(storage))(); },
      [](void* from, void* to) noexcept {
        new (to) T(std::move(*static_cast<T*>(from)));
        static_cast<T*>(from)->~T();
      },
      [](void* storage) noexcept { static_cast<T*>(storage)->~T(); },
  };

  template <class T>
  static constexpr Ops kHeapOps{
      [](void* storage) { (**static_cast<T**>(storage))(); },
      [](void* from, void* to) noexcept { new (to) T*(*static_cast<T**>(from)); },
      [](void* storage) noexcept { delete *static_cast<T**>(storage); },
  };

  void Take(SmallTask& other) noexcept {
    if (other.ops_ == nullptr) return;
    other.ops_->move(other.storage_, storage_);
    ops_ = std::exchange(other.ops_, nullptr);
  }
  void Reset() noexcept {
    if (ops_ != nullptr) std::exchange(ops_, nullptr)->destroy(storage_);
  }

  alignas(std::max_align_t) unsigned char storage_[kInlineSize];
  const Ops* ops_ = nullptr;
};

}  // namespace sim::detail
