#include "source/argument_checks.h"

#include "tracing/trace.h"
#include "tracing/trace_unit.h"
#include "values/client_array.h"

namespace HmiGfx {
namespace {

const char* CodeName(CFRESULT code) {
  // Every code other than CF_R_INVALID_POINTER is traced as CF_R_INVALID_ARGUMENTS, while Violated
  // still returns it unchanged.
  return code == CF_R_INVALID_POINTER ? "CF_R_INVALID_POINTER" : "CF_R_INVALID_ARGUMENTS";
}

const char* FailedCondition(ClientArrayFault fault, const ArrayConditions& conditions) {
  switch (fault) {
    case ClientArrayFault::kNone: return nullptr;
    case ClientArrayFault::kNoArray: return conditions.arrayPointer;
    case ClientArrayFault::kByReference: return conditions.byReference;
    case ClientArrayFault::kElementType: return conditions.elementType;
    case ClientArrayFault::kDimensions: return conditions.dimensions;
    case ClientArrayFault::kBounds: return conditions.bounds;
  }
  return conditions.elementType;
}

}  // namespace

CFRESULT Violated(const char* function, const char* condition, CFRESULT code) {
  Tracing::ReportPrecondition(TraceUnit::kConnectionSource, function, condition, CodeName(code));
  return code;
}

CFRESULT CheckSrefArray(const char* function, const CFVARIANT& items, const ArrayConditions& conditions) {
  const char* condition = FailedCondition(CheckClientArray(items, CF_VT_SREF), conditions);
  return condition == nullptr ? CF_S_OK : Violated(function, condition, CF_R_INVALID_ARGUMENTS);
}

CFRESULT CheckArrayBounds(const char* function, const CFVARIANT& array, const char* condition) {
  return IndexRangeHolds(HeldArray(array)) ? CF_S_OK : Violated(function, condition, CF_R_INVALID_ARGUMENTS);
}

}  // namespace HmiGfx
