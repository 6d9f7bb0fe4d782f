/*
 * Reads the core's live counters one after another, so a comparison is meaningful only while no
 * other thread creates or frees values.
 */
#include "tests/e2e/framework_values.h"

#include "platform/framework_core/framework_core_control.h"

namespace client {

FrameworkValues FrameworkValues::Now() {
  return {cf_core_standin::LiveStrings(), cf_core_standin::LiveRefs(), cf_core_standin::LiveSrefs(),
          cf_core_standin::LiveArrays()};
}

// GoogleTest finds this by name to print mismatches.
void PrintTo(const FrameworkValues& values, std::ostream* out) {
  *out << "{strings " << values.strings << ", refs " << values.refs << ", srefs " << values.srefs << ", arrays "
       << values.arrays << "}";
}

}  // namespace client
