/*
 * Keeps each thread's values in a thread_local list searched by the slot's address, so no lock is
 * needed. When the thread ends, the list's destructor passes the values to their clean-ups in the
 * order the slots were first set.
 */
#include "platform/os/thread_end_slot.h"

#include <utility>
#include <vector>

namespace vcs_os {

namespace {

// thread_local objects end with their thread here, the main thread's at exit.
struct ThreadValues {
  std::vector<std::pair<const ThreadEndSlot*, void*>> values;
  // Runs parallel to values: cleanUps[i] belongs to values[i], so Set must extend both together.
  std::vector<ThreadEndSlot::CleanUp> cleanUps;
  ~ThreadValues() {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i].second != nullptr) cleanUps[i](values[i].second);
    }
  }
};

thread_local ThreadValues t_values;

}  // namespace

ThreadEndSlot::ThreadEndSlot(CleanUp cleanUp) : cleanUp_(cleanUp) {}

void* ThreadEndSlot::Get() const {
  for (const auto& [slot, value] : t_values.values) {
    if (slot == this) return value;
  }
  return nullptr;
}

void ThreadEndSlot::Set(void* value) {
  for (auto& [slot, held] : t_values.values) {
    if (slot == this) {
      held = value;
      return;
    }
  }
  t_values.values.emplace_back(this, value);
  t_values.cleanUps.push_back(cleanUp_);
}

}  // namespace vcs_os
