// Runtime identifiers and framework REFs carry the same six parts, so the conversion is a
// copy in either direction. An identifier with element id 0 thus gives its object's REF.
#include "host/cf_core.h"
#include "host/vant_toolkit.h"

std::uint32_t CVantToolkit::HmiRef2CfRef(const PerixIdentifierVar& identifier, CFREF& ref) {
  if (ref == nullptr) {
    const CFRESULT created = CfCreateREF(&ref);
    if (CF_FAILED(created)) return created;
  }
  for (int index = 0; index < PerixIdentifierVar::kParts; ++index) ref->part[index] = identifier.part(index);
  return CF_S_OK;
}

std::uint32_t CVantToolkit::CfRef2HmiRef(CFREF ref, PerixIdentifierVar& identifier) {
  for (int index = 0; index < PerixIdentifierVar::kParts; ++index) {
    identifier.setPart(index, ref == nullptr ? 0u : ref->part[index]);
  }
  return CF_S_OK;
}
