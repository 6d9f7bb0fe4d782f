// The one settings word that every engine of the library hands out: bits 0-2 the level,
// bit n the flag with index n. Readers load it through std::atomic_ref without a lock,
// so every write here is an atomic_ref store as well.
#pragma once

#include <cstdint>

namespace trace_standin {

std::uint32_t* SettingsWord();  // the live word; the same address for the library's lifetime
void StoreSettings(std::uint32_t settings);
std::uint32_t LoadSettings();

}  // namespace trace_standin
