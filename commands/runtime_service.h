// Getting one of the runtime's services through CHmiRuntime::GetInterface.
#pragma once

#include <cstdint>

#include "host/hmi_interfaces.h"
#include "host/hmi_runtime.h"
#include "values/cf_ptr.h"

namespace HmiGfx {

// Stores the service for interfaceId in service (with the caller's one reference) and returns
// GetInterface's result as the runtime gave it. The runtime may succeed without a service:
// callers test both the result and the holder. TService must be the interface interfaceId names.
template <class TService>
std::uint32_t GetRuntimeService(const UuidVar& interfaceId, CCfPtr<TService>& service) {
  Hmi::IHmiUnknown* unknown = nullptr;
  const std::uint32_t result = CHmiRuntime::GetInterface(interfaceId, &unknown);
  service = CCfPtr<TService>::Adopt(static_cast<TService*>(unknown));
  return result;
}

}  // namespace HmiGfx
