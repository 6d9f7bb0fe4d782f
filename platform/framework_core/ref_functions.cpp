// The framework's REF functions: six 32-bit parts in one allocation, ordered part by part.
#include <algorithm>
#include <iterator>
#include <new>

#include "host/cf_core.h"
#include "platform/framework_core/live_counts.h"

using cf_core_standin::CountCreated;
using cf_core_standin::CountDestroyed;
using cf_core_standin::LiveKind;

namespace {

CFRESULT StoreNewRef(const CFREFDATA& parts, CFREF* out) {
  *out = new (std::nothrow) CFREFDATA(parts);
  // A failed allocation leaves *out null and is not counted, so the live count matches the REFs
  // that really exist.
  if (*out == nullptr) return CF_R_OUT_OF_MEMORY;
  CountCreated(LiveKind::kRef);
  return CF_S_OK;
}

}  // namespace

extern "C" {

CFRESULT CfCreateREF(CFREF* out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  return StoreNewRef(CFREFDATA{}, out);
}

CFRESULT CfCopyREF(CFREF source, CFREF* out) {
  if (out == nullptr) return CF_R_INVALID_POINTER;
  // A null REF copies to null and succeeds; destroying that copy is then a no-op that leaves the
  // count alone.
  if (source == nullptr) {
    *out = nullptr;
    return CF_S_OK;
  }
  return StoreNewRef(*source, out);
}

CFRESULT CfDestroyREF(CFREF ref) {
  if (ref == nullptr) return CF_S_OK;
  delete ref;
  CountDestroyed(LiveKind::kRef);
  return CF_S_OK;
}

int CFREFLess(CFREF a, CFREF b) {
  // Null sorts before any REF and two nulls are equal, which keeps the order strict: (null, x)
  // gives 1, (x, null) and (null, null) give 0.
  if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
  // The first differing part decides: 1, 9 comes before 2, 0.
  return std::lexicographical_compare(std::begin(a->part), std::end(a->part), std::begin(b->part),
                                      std::end(b->part));
}

}  // extern "C"
