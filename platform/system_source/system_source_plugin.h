// The "SystemSource" plug-in (ISystemSource) over the simulated runtime's plant. Made by the
// factory registered with the foundation library, one object per request, each with one
// reference for the caller. It keeps no state of its own besides its count, so any thread may
// call it; every lookup reads the plant as it is at that moment.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/system_source.h"
#include "platform/system_source/plugin_object.h"

namespace system_source_standin::detail {

class SystemSourcePlugin final : public PluginObject<ISystemSource> {
 public:
  CFRESULT GetSystemCount(std::uint32_t* count) override;
  CFRESULT GetSystemAt(std::uint32_t index, CFVARIANT* system) override;
  CFRESULT GetLocalSystem(CFVARIANT* system) override;
  CFRESULT IsSystemAvailable(const CFVARIANT* system, std::uint32_t* available) override;
  CFRESULT GetSystemName(const CFVARIANT* system, CFSTR* name) override;
  CFRESULT GetSystemType(const CFVARIANT* system, std::uint32_t* type) override;
  CFRESULT Advise(ICfUnknown* sink, std::uint32_t* cookie) override;
  CFRESULT Unadvise(std::uint32_t cookie) override;
  CFRESULT Refresh() override;
  CFRESULT GetState(std::uint32_t* state) override;
  CFRESULT ResolveNames(std::uint32_t kind, ICfArrayVariant* names, ICfArrayVariant** ids) override;
  CFRESULT ResolveIds(std::uint32_t kind, ICfArrayVariant* ids, ICfArrayVariant** names) override;

 protected:
  const CFUUID& OwnId() const override { return IID_ISystemSource; }

 private:
  ~SystemSourcePlugin() override = default;
  std::atomic<std::uint32_t> nextCookie_{1};
};

}  // namespace system_source_standin::detail
