// What the reliability checks (fuzz targets, soak) hold back because the module does not
// survive it yet. Each entry names the behaviour; remove it once the module handles it. The
// list is the code itself: holding something back is a change that a review sees.
#pragma once

namespace fuzz_support {

struct HeldBack {
  bool neverAnswer;          // runtime faults that never answer: needs a bounded wait for the runtime
  bool refuseWithoutBit31;   // a refusal whose code lacks bit 31 (code 9): must count as a refusal
  bool dropHandles;          // a subscription handle released without Unsubscribe (or after a failed
                             // one) must end its subscription
  bool releaseInFlight;      // a component released with requests queued must still complete them
  bool nameQueryFailures;    // a failing name query of the name-filtered read must complete it once
};

// The current list (today: nothing held back).
HeldBack CurrentlyHeldBack();

}  // namespace fuzz_support
