// A per-thread value that is handed to a clean-up function when its thread ends.
#pragma once

namespace vcs_os {

// Made once and kept for the life of the process. The clean-up runs on the ending thread,
// for a value that is not null.
class ThreadEndSlot {
 public:
  using CleanUp = void (*)(void* value);

  explicit ThreadEndSlot(CleanUp cleanUp);
  ThreadEndSlot(const ThreadEndSlot&) = delete;
  ThreadEndSlot& operator=(const ThreadEndSlot&) = delete;

  void* Get() const;
  void Set(void* value);

 private:
  CleanUp cleanUp_;
  unsigned long index_ = 0;  // the system's slot number where it has one
};

}  // namespace vcs_os
