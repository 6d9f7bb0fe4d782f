// The framework's critical sections: a recursive mutex behind the 8-byte handle. The
// handle's owner makes and deletes it; any thread may enter and leave it.
#include <mutex>
#include <new>

#include "host/cf_core.h"

namespace {

std::recursive_mutex* MutexOf(const CFCRITICALSECTION* section) {
  return static_cast<std::recursive_mutex*>(*section);
}

}  // namespace

extern "C" {

CFRESULT CfInitializeCriticalSection(CFCRITICALSECTION* section) {
  if (section == nullptr) return CF_R_INVALID_POINTER;
  *section = new (std::nothrow) std::recursive_mutex;
  return *section == nullptr ? CF_R_OUT_OF_MEMORY : CF_S_OK;
}

CFRESULT CfEnterCriticalSection(CFCRITICALSECTION* section) {
  if (section == nullptr || *section == nullptr) return CF_R_INVALID_POINTER;
  MutexOf(section)->lock();
  return CF_S_OK;
}

CFRESULT CfLeaveCriticalSection(CFCRITICALSECTION* section) {
  if (section == nullptr || *section == nullptr) return CF_R_INVALID_POINTER;
  MutexOf(section)->unlock();
  return CF_S_OK;
}

CFRESULT CfDeleteCriticalSection(CFCRITICALSECTION* section) {
  if (section == nullptr || *section == nullptr) return CF_R_INVALID_POINTER;
  delete MutexOf(section);
  *section = nullptr;
  return CF_S_OK;
}

}  // extern "C"
