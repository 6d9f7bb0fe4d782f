// What a lock guards, said so that the compiler checks it: clang's thread-safety analysis
// (-Wthread-safety) reads these annotations; other compilers see nothing. The module's
// mutexes are the small wrappers below, so that the analysis knows when they are held.
#pragma once

#include <mutex>

#if defined(__clang__)
#define VCS_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VCS_THREAD_ANNOTATION(x)
#endif

#define VCS_CAPABILITY(name) VCS_THREAD_ANNOTATION(capability(name))
#define VCS_SCOPED_CAPABILITY VCS_THREAD_ANNOTATION(scoped_lockable)
// The field may be read or written only while the mutex is held.
#define VCS_GUARDED_BY(mutex) VCS_THREAD_ANNOTATION(guarded_by(mutex))
// The caller must hold (or must not hold) the mutex.
#define VCS_REQUIRES(...) VCS_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define VCS_EXCLUDES(...) VCS_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define VCS_ACQUIRE(...) VCS_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define VCS_RELEASE(...) VCS_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define VCS_TRY_ACQUIRE(...) VCS_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define VCS_RETURN_CAPABILITY(mutex) VCS_THREAD_ANNOTATION(lock_returned(mutex))

namespace HmiGfx {

template <class TMutex>
class VCS_CAPABILITY("mutex") CBasicMutex {
 public:
  CBasicMutex() = default;
  CBasicMutex(const CBasicMutex&) = delete;
  CBasicMutex& operator=(const CBasicMutex&) = delete;

  void lock() VCS_ACQUIRE() { mutex_.lock(); }
  void unlock() VCS_RELEASE() { mutex_.unlock(); }
  bool try_lock() VCS_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

 private:
  TMutex mutex_;
};

using CMutex = CBasicMutex<std::mutex>;
// May be locked again by the thread that holds it.
using CRecursiveMutex = CBasicMutex<std::recursive_mutex>;

// Holds the mutex for its scope.
template <class TMutex>
class VCS_SCOPED_CAPABILITY CLockGuard {
 public:
  explicit CLockGuard(TMutex& mutex) VCS_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~CLockGuard() VCS_RELEASE() { mutex_.unlock(); }
  CLockGuard(const CLockGuard&) = delete;
  CLockGuard& operator=(const CLockGuard&) = delete;

 private:
  TMutex& mutex_;
};

// Holds the mutex for its scope except where it is let go in between; usable with
// std::condition_variable_any, whose waits let it go and take it again.
class VCS_SCOPED_CAPABILITY CUniqueLock {
 public:
  explicit CUniqueLock(CMutex& mutex) VCS_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~CUniqueLock() VCS_RELEASE() {
    if (held_) mutex_.unlock();
  }
  CUniqueLock(const CUniqueLock&) = delete;
  CUniqueLock& operator=(const CUniqueLock&) = delete;

  void lock() VCS_ACQUIRE() {
    mutex_.lock();
    held_ = true;
  }
  void unlock() VCS_RELEASE() {
    held_ = false;
    mutex_.unlock();
  }

 private:
  CMutex& mutex_;
  bool held_ = true;
};

}  // namespace HmiGfx
