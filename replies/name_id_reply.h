// The sink handed to the runtime's name service: identifiers by name, or an object query.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "replies/reply_sink.h"

namespace HmiGfx {

// Serves one request of the name service. LookupIdsByName answers through OnNameIds,
// collected in NameMap() (the name resolver reads it); ReadObjects answers through OnRead,
// kept in ObjectLists() with Result() (the broker reads them). The user holds the sink and
// reads only after waiting on Event(); the runtime calls it on its threads.
class CNameIdReply final : public CReplySink<Hmi::INameReadReply, Hmi::INameObjectList> {
 public:
  CNameIdReply();

  // Pairs names[i] with identifiers[i]; a name already present keeps its first identifier.
  // The result is not stored; a failure result adds nothing.
  void OnNameIds(std::uint32_t result, std::uint32_t context, const DynVar* names, const DynVar* identifiers,
                 const Variable* extra, std::uint32_t moreFollows) override;
  void OnRead(std::uint32_t result, std::uint32_t context, Hmi::INameObjectList* objects,
              std::uint32_t moreFollows) override;
  void OnProgress(std::uint32_t done, std::uint32_t total, std::uint32_t context) override;

  // One list per successful OnRead, in call order. Read only after the wait.
  const std::vector<CCfPtr<Hmi::INameObjectList>>& ObjectLists() const { return Lists(); }
  // Ascending by name. Read only after the wait.
  const std::map<TextVar, PerixIdentifierVar>& NameMap() const { return nameMap_; }

 private:
  ~CNameIdReply() override;

  void AddNamePairs(const DynVar& names, const DynVar& identifiers);

  std::map<TextVar, PerixIdentifierVar> nameMap_;
};

}  // namespace HmiGfx
