// How the plug-in answers from the simulated runtime's plant: names to REFs and back, as
// framework variants. Kind 0 looks up systems ("SYSTEM::" <-> {id, 0, 0, 0, 0, 0}); every
// other kind looks up connections by full name ("SYSTEM::NAME"). Unknown: an empty variant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/cf_types.h"

namespace system_source_standin::detail {

inline constexpr std::uint32_t kKindSystem = 0;

// Each returns a new variant the caller owns.
CFVARIANT RefForName(std::uint32_t kind, const CFVARIANT& name);
CFVARIANT NameForRef(const CFVARIANT& ref);  // element id ignored
CFVARIANT SystemRef(std::uint32_t systemId);

// The system id a variant's REF names, if it names a known system.
std::optional<std::uint32_t> SystemOf(const CFVARIANT* system);
std::string SystemName(std::uint32_t systemId);

}  // namespace system_source_standin::detail
