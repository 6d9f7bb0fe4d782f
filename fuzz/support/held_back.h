// What the reliability checks hold back because the module does not survive it yet. Each
// entry names the behaviour; set VCS_RELIABILITY_ALL=1 to run everything anyway (to see
// whether a fix has landed). Remove an entry once the module handles it.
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

// The current list, or nothing held back when VCS_RELIABILITY_ALL=1.
HeldBack CurrentlyHeldBack();

}  // namespace fuzz_support
