#include "replies/name_id_reply.h"

#include <algorithm>

namespace HmiGfx {

CNameIdReply::CNameIdReply() : CReplySink(Hmi::IID_INameReadReply, TraceUnit::kNameReply, MissingList::kFailsTheAnswer) {}

// This sink lets go of the name map, then the event, then the object lists.
CNameIdReply::~CNameIdReply() {
  nameMap_.clear();
  DestroyEvent();
  ReleaseLists();
}

void CNameIdReply::OnNameIds(std::uint32_t result, std::uint32_t /*context*/, const DynVar* names,
                             const DynVar* identifiers, const Variable* /*extra*/, std::uint32_t moreFollows) {
  // A missing list counts as an empty one.
  if (!RuntimeFailed(result) && names != nullptr && identifiers != nullptr) AddNamePairs(*names, *identifiers);
  SignalIfLast(moreFollows);
}

void CNameIdReply::OnRead(std::uint32_t result, std::uint32_t /*context*/, Hmi::INameObjectList* objects,
                          std::uint32_t moreFollows) {
  ReceivePart("HmiGfx::CNameIdReply::OnRead", "nullptr != Objects", result, objects, moreFollows);
}

void CNameIdReply::OnProgress(std::uint32_t /*done*/, std::uint32_t /*total*/, std::uint32_t /*context*/) {}

void CNameIdReply::AddNamePairs(const DynVar& names, const DynVar& identifiers) {
  const std::uint32_t count = std::min(names.size(), identifiers.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto* name = dynamic_cast<const TextVar*>(names.getAt(i));
    const auto* identifier = dynamic_cast<const PerixIdentifierVar*>(identifiers.getAt(i));
    if (name != nullptr && identifier != nullptr) nameMap_.emplace(*name, *identifier);
  }
}

}  // namespace HmiGfx
