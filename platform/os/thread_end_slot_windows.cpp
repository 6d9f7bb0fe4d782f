#include "platform/os/thread_end_slot.h"

#include <windows.h>

namespace vcs_os {

// A fiber-local slot: the system calls its callback when a thread ends. (MinGW's destructors
// of thread_local objects may run after their storage has been freed, so they are not used.)
ThreadEndSlot::ThreadEndSlot(CleanUp cleanUp)
    : cleanUp_(cleanUp), index_(FlsAlloc(reinterpret_cast<PFLS_CALLBACK_FUNCTION>(cleanUp))) {}

void* ThreadEndSlot::Get() const { return index_ != FLS_OUT_OF_INDEXES ? FlsGetValue(index_) : nullptr; }

void ThreadEndSlot::Set(void* value) {
  if (index_ != FLS_OUT_OF_INDEXES) FlsSetValue(index_, value);
}

}  // namespace vcs_os
