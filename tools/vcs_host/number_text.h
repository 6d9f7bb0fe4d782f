// Reads an unsigned 32-bit number typed by a person: decimal, or hex with "0x" in front.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vcs_host {

std::optional<std::uint32_t> ParseUnsigned(const std::string& text);

}  // namespace vcs_host
