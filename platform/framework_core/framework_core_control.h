// Control of the stand-in framework core, for tests and the host program: how many values
// and objects of each kind are alive, so that a test can check that everything it made or
// received was freed again. Counts are atomic and may be read from any thread.
#pragma once

#include <cstdint>

namespace cf_core_standin {

std::uint32_t LiveStrings();        // CFSTR made and not yet destroyed
std::uint32_t LiveRefs();           // CFREF
std::uint32_t LiveSrefs();          // SREF
std::uint32_t LiveArrays();         // safe arrays
std::uint32_t LiveThreadObjects();  // thread objects not yet freed

// From now on a safe array of more elements than limit is not made (creation and copies give
// none), as when memory runs out; 0, the default, sets no limit. Any thread.
void SetArrayElementLimit(std::uint32_t limit);

}  // namespace cf_core_standin
