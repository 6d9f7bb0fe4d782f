/*
 * Fills the list by position, in the field order of HeldBack.
 */
#include "fuzz/support/held_back.h"

namespace fuzz_support {

HeldBack CurrentlyHeldBack() { return HeldBack{false, false, false, false, false}; }

}  // namespace fuzz_support
