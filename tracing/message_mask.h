// The mask handed to the engine with every message, and the flag bit that the enabled test
// of a flag message looks for in the settings word. Bits 0-3 carry the level, so a flag
// index below 4 adds no bit (and such a flag is never on).
#pragma once

#include <cstdint>

namespace HmiGfx::Tracing {

inline constexpr std::uint32_t kLevelBits = 0xFu;
inline constexpr std::uint32_t kCurrentLevelBits = 0x7u;

constexpr std::uint32_t FlagBit(std::uint8_t flagIndex) { return (1u << (flagIndex % 32u)) & ~kLevelBits; }

constexpr std::uint32_t LevelMask(std::uint32_t level) { return level & kLevelBits; }

constexpr std::uint32_t FlagMask(std::uint32_t level, std::uint8_t flagIndex) {
  return LevelMask(level) | FlagBit(flagIndex);
}

}  // namespace HmiGfx::Tracing
