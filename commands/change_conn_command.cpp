#include "commands/change_conn_command.h"

#include "commands/command_reports.h"
#include "commands/connection_write_steps.h"
#include "host/vant_toolkit.h"
#include "module/allocation.h"
#include "replies/connection_write_reply.h"
#include "values/cf_string.h"
#include "values/client_array.h"
#include "values/cf_variant.h"

namespace HmiGfx {
namespace {

constexpr const char* kFunction = "HmiGfx::CChangeConnCommand::Execute";

struct ArrayShape {
  std::uint32_t dimensions = 0;
  const CFSAFEARRAYBOUND* bounds = nullptr;  // the array's own records; null when not delivered
};

ArrayShape ShapeOf(const CCfSafeArray& array) {
  ArrayShape shape;
  if (CF_FAILED(array.GetBounds(&shape.dimensions, &shape.bounds))) shape.bounds = nullptr;
  return shape;
}

// Only strings fit a string slot: arrays of other element types are refused before any
// element is read.
bool HoldsStrings(const CCfSafeArray& array) {
  return array.ElementType() == CF_VT_STRING || array.ElementType() == CF_VT_VARIANT;
}

// The element at the absolute index as a string: an array of strings gives its element, an
// array of variants its element when that is a string variant. Empty when the element
// cannot be read or is no string.
CCfString StringAt(const CCfSafeArray& array, std::int32_t index) {
  CCfString text;
  if (array.ElementType() == CF_VT_STRING) {
    array.GetElement(&index, text.OutPtr());
  } else {
    CCfVariant element;
    if (CF_SUCCEEDED(array.GetElement(&index, element.Receive())) && element.Type() == CF_VT_STRING) {
      text = CCfString(element.Get());
    }
  }
  return text;
}

TextVar ToTextVar(const CCfString& text) {
  TextVar converted;
  CVantToolkit::CfString2HmiString(text.GetCFSTR(), converted);
  return converted;
}

}  // namespace

CChangeConnCommand::CChangeConnCommand(SREF connectionId, const CCfSafeArray& keys, const CCfSafeArray& values,
                                       IConnectionChangeReply* pReplyCB)
    : connectionId_(connectionId), keys_(keys), values_(values), callback_(pReplyCB) {}

void CChangeConnCommand::ReportFailure(CFRESULT code) const { callback_.ReportFailure(code); }

void CChangeConnCommand::Execute() {
  CVantHelper resolver;
  PerixIdentifierVar hostId;
  if (!ResolveWriteTarget(connectionId_, resolver, UnresolvedNames(), Names(), callback_, kFunction, hostId)) return;
  CCfPtr<Hmi::IHmiConnection> connection;
  if (!GetConnectionForWrite(callback_, kFunction, connection)) return;

  const CCfPtr<CConnectionWriteReply> reply(NewObject<CConnectionWriteReply>());
  if (!reply) {
    ReportFailure(CF_R_OUT_OF_MEMORY);
    return;
  }
  if (!ArraysMatch()) {
    ReportInvalidArguments(callback_, kFunction);
    return;
  }
  const MappingVar parameters = ParameterMap();
  if (parameters.size() == 0) {
    ReportInvalidArguments(callback_, kFunction);
    return;
  }
  // A refusal is reported as invalid arguments whatever the runtime's code.
  const std::uint32_t requested = connection->WriteParameters(hostId, parameters, reply.get());
  if (!AwaitWrite(callback_, kFunction, requested, CF_R_INVALID_ARGUMENTS, *reply.get())) return;
  BuildChangeReply(reply->Result(), reply->ErrorLists());
}

// The key array's own dimension count is checked as well as the value array's, and both
// must be walkable from their lower bounds (the component refuses others before they come).
bool CChangeConnCommand::ArraysMatch() const {
  const ArrayShape keys = ShapeOf(keys_);
  const ArrayShape values = ShapeOf(values_);
  return keys.bounds != nullptr && values.bounds != nullptr && keys.dimensions == 1 && values.dimensions == 1 &&
         keys.bounds[0].cElements == values.bounds[0].cElements && HoldsStrings(keys_) && HoldsStrings(values_) &&
         IndexRangeHolds(keys_.Get()) && IndexRangeHolds(values_.Get());
}

// The i-th key goes with the i-th value, each counted from its own array's lower bound.
MappingVar CChangeConnCommand::ParameterMap() const {
  MappingVar parameters;
  const ArrayShape keys = ShapeOf(keys_);
  const ArrayShape values = ShapeOf(values_);
  const std::int64_t count = keys.bounds[0].cElements;
  for (std::int64_t i = 0; i < count; ++i) {
    // Within the index range: ArraysMatch has checked both arrays' bounds.
    const CCfString key = StringAt(keys_, static_cast<std::int32_t>(std::int64_t{keys.bounds[0].lLbound} + i));
    const CCfString value = StringAt(values_, static_cast<std::int32_t>(std::int64_t{values.bounds[0].lLbound} + i));
    if (key.Length() > 0 && value.Length() > 0) parameters.setAt(ToTextVar(key), ToTextVar(value));
  }
  return parameters;
}

void CChangeConnCommand::BuildChangeReply(CFRESULT result, const ErrorLists& errorLists) {
  HmiGfx::BuildChangeReply(callback_, result, errorLists, Names(), UnresolvedNames());
}

}  // namespace HmiGfx
