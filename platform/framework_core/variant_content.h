// The step that every variant function that produces a value shares: the value is built
// in a variant of its own and only then replaces the caller's variant, so the source may
// be the destination and a failure leaves the destination as it was.
#pragma once

#include "host/cf_core.h"

namespace cf_core_standin {

// Clears *destination and moves *value into it (value is left empty). When the clear
// fails (a locked array), destination keeps its content, value is cleared and the failure
// is returned.
CFRESULT ReplaceVariant(CFVARIANT* destination, CFVARIANT* value);

// Runs make(CFVARIANT* empty) and, when it succeeds, puts what it made into destination;
// on failure whatever make left behind is cleared.
template <class Make>
CFRESULT BuildVariantInto(CFVARIANT* destination, Make make) {
  CFVARIANT value;
  CfVariantInit(&value);
  const CFRESULT result = make(&value);
  if (CF_FAILED(result)) {
    CfVariantClear(&value);
    return result;
  }
  return ReplaceVariant(destination, &value);
}

}  // namespace cf_core_standin
