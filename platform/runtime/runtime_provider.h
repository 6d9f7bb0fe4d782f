// How a runtime behind the stand-in runtime API serves CHmiRuntime::GetInterface.
#pragma once

#include <cstdint>
#include <functional>

#include "host/hmi_interfaces.h"

namespace hmi_standin {

// Without a provider GetInterface returns kRuntimeNotRunning and stores null.
inline constexpr std::uint32_t kRuntimeNotRunning = 0x80118001u;

using InterfaceProvider = std::function<std::uint32_t(const UuidVar& interfaceId, Hmi::IHmiUnknown** out)>;
void SetInterfaceProvider(InterfaceProvider provider);
void ClearInterfaceProvider();

}  // namespace hmi_standin
