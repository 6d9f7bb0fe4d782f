// A registry entry for tests: an object that counts its references and runs an action when
// its last one goes, before it deletes itself.
#pragma once

#include <functional>
#include <utility>

#include "host/cf_unknown.h"
#include "module/atomic_ref_count.h"
#include "module/interface_table.h"

namespace HmiGfx::Testing {

class CRegistryEntry final : public ICfUnknown {
 public:
  explicit CRegistryEntry(std::function<void()> onLastRelease) : onLastRelease_(std::move(onLastRelease)) {}

  std::uint32_t AddRef() override { return count_.Increment(); }
  std::uint32_t Release() override {
    const std::uint32_t remaining = count_.Decrement();
    if (remaining == 0) {
      onLastRelease_();
      delete this;
    }
    return remaining;
  }
  CFRESULT QueryInterface(const CFUUID& interfaceId, void** out) override {
    return QueryInterfaceFromTable<CFUUID, ICfUnknown>(interfaceId, out, {{IID_ICfUnknown, this}});
  }

 private:
  ~CRegistryEntry() = default;

  std::function<void()> onLastRelease_;
  CCfAtomicRefCount count_;
};

}  // namespace HmiGfx::Testing
