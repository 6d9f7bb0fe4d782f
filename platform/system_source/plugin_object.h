// The object model of the plug-in's objects: an atomic reference count that starts at 0 (the
// creator takes the first reference), destruction at the last Release, QueryInterface for
// IID_ICfUnknown and the object's own id, and a count of the live objects for tests.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/cf_types.h"
#include "host/cf_unknown.h"

namespace system_source_standin::detail {

std::atomic<std::int64_t>& LiveCount();

template <class TInterface>
class PluginObject : public TInterface {
 public:
  std::uint32_t AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }

  std::uint32_t Release() override {
    // acq_rel: every earlier release's writes are visible to the thread that deletes.
    const std::uint32_t count = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }

  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override {
    if (out == nullptr) return CF_R_INVALID_POINTER;
    if (interfaceId == IID_ICfUnknown || interfaceId == OwnId()) {
      AddRef();
      *out = static_cast<TInterface*>(this);
      return CF_S_OK;
    }
    *out = nullptr;
    return CF_R_NO_INTERFACE;
  }

 protected:
  PluginObject() { LiveCount().fetch_add(1, std::memory_order_relaxed); }
  virtual ~PluginObject() { LiveCount().fetch_sub(1, std::memory_order_relaxed); }
  virtual const CFUUID& OwnId() const = 0;

 private:
  std::atomic<std::uint32_t> count_{0};
};

}  // namespace system_source_standin::detail
