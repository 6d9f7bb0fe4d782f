// Readable labels for what the simulated runtime puts into a connection's properties and
// status values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/vcs_host/completion.h"

namespace vcs_host {

// "address", "status", ...; the key in hex for a key the runtime does not give meaning to.
std::string PropertyLabel(std::uint32_t key);
// The order in which a person wants to read a row's properties (lower first).
int PropertyRank(std::uint32_t key);
bool IsStatusProperty(std::uint32_t key);
bool IsEnabledProperty(std::uint32_t key);
bool IsParametersProperty(std::uint32_t key);  // a text "key=value;key=value"
// "connected", "disabled", ...; "" for a value without meaning.
std::string StatusText(std::uint32_t status);
// The status a word names ("disturbed"); nullopt for a word that names none.
std::optional<std::uint32_t> StatusFromText(const std::string& text);

}  // namespace vcs_host
