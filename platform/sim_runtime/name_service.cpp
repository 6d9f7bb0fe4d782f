#include "platform/sim_runtime/name_service.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/utf8_decoding.h"
#include "platform/sim_runtime/answer_plan.h"
#include "platform/sim_runtime/collection.h"
#include "platform/sim_runtime/entries.h"
#include "platform/sim_runtime/held_reference.h"
#include "platform/sim_runtime/name_pattern.h"

namespace sim::detail {
namespace {

struct NamedId {
  std::string name;
  PerixIdentifierVar identifier;
};

// A connection's full name or a system's "SYSTEM::" name; requires the engine's lock.
std::optional<PerixIdentifierVar> LookUp(PlantModel& model, const std::string& name) {
  if (const ConnectionModel* connection = model.FindByName(name)) return PlantModel::IdentifierOf(*connection);
  const std::size_t separator = name.size() >= 2 ? name.size() - 2 : std::string::npos;
  if (separator != std::string::npos && name.compare(separator, 2, "::") == 0) {
    if (const SystemModel* system = model.FindSystemByName(name.substr(0, separator))) {
      return PlantModel::SystemIdentifier(system->id);
    }
  }
  return std::nullopt;
}

// No systems given: all of them. A given id selects that system only; an id the model does not
// have (0 among them, which callers pass for a system they could not resolve) selects nothing.
bool SystemSelected(const std::vector<std::uint32_t>& systems, std::uint32_t system) {
  return systems.empty() || std::find(systems.begin(), systems.end(), system) != systems.end();
}

// Matches the names of a walk's rows against its patterns, decoding each name into wide text
// the matcher keeps, so that a row costs no allocation.
class NameMatcher {
 public:
  explicit NameMatcher(std::vector<std::wstring> patterns) : patterns_(std::move(patterns)) {}

  bool Matches(const std::string& shortName, const std::string& fullName) {
    hmi_standin::DecodeUtf8ToWide(shortName, shortText_);
    hmi_standin::DecodeUtf8ToWide(fullName, fullText_);
    return std::any_of(patterns_.begin(), patterns_.end(), [&](const std::wstring& pattern) {
      return MatchesPattern(shortText_, pattern) || MatchesPattern(fullText_, pattern);
    });
  }

 private:
  std::vector<std::wstring> patterns_;
  std::wstring shortText_;
  std::wstring fullText_;
};

}  // namespace

std::uint32_t NameService::LookupNamesById(const DynVar& /*identifiers*/, Hmi::INameReadReply* /*reply*/) {
  return kCodeInvalidArgument;  // not offered by the simulation
}

std::uint32_t NameService::ReadAttributes(const DynVar& /*identifiers*/, const DynVar& /*attributes*/,
                                          Hmi::INameReadReply* /*reply*/) {
  return kCodeInvalidArgument;  // not offered by the simulation
}

std::uint32_t NameService::LookupIdsByName(const DynVar& names, const DynVar& kinds, Hmi::INameReadReply* reply) {
  const Admission admission = AdmitRequest(engine_, Operation::LookupIdsByName, reply, [&](JournalEntry& entry) {
    AppendTexts(names, entry.names);
    AppendNumbers(kinds, entry.kinds);
  });
  if (admission.refused) return *admission.refused;

  // A name the runtime does not know keeps its place with the null identifier, or is left
  // out of the answer when the control surface says so.
  const bool leaveOut = engine_.UnknownNamesLeftOut();
  std::vector<NamedId> found;
  {
    std::lock_guard lock(engine_.Lock());
    // The names are read again from the call's list (rendered as the journal has them), not
    // copied out of the journal's entry.
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
      std::string name = TextOf(it->get());
      std::optional<PerixIdentifierVar> identifier = LookUp(engine_.Model(), name);
      if (identifier || !leaveOut) found.push_back({std::move(name), identifier.value_or(PerixIdentifierVar())});
    }
  }
  const std::size_t count = found.size();
  DeliverPart deliver = MakeDelivery([found = std::move(found), held = HoldReply(reply)](const AnswerPart& part) {
    DynVar partNames;
    DynVar partIds;
    for (std::size_t i = part.begin; i < part.end; ++i) {
      partNames.append(TextVar(found[i].name));
      partIds.append(found[i].identifier);
    }
    const DynVar* namesOut = part.nullList ? nullptr : &partNames;
    const DynVar* idsOut = part.nullList ? nullptr : &partIds;
    held.get()->OnNameIds(part.result, 0, namesOut, idsOut, nullptr, part.moreFollows);
  });
  // Its answer passes no list with an entry count: a fault that only shapes counts is taken
  // and changes nothing.
  const bool plays = admission.fault && FaultPlays(Operation::LookupIdsByName, admission.fault->kind);
  SendAnswer(engine_, plays ? admission.fault : std::nullopt, count, std::move(deliver), admission.call);
  return 0;
}

std::uint32_t NameService::ReadObjects(const DynVar& systems, const DynVar& namePatterns, const DynVar& kinds,
                                       const DynVar& identifiers, const TextVar& text, std::uint32_t /*languageId*/,
                                       std::uint32_t /*depth*/, std::int16_t /*flags*/,
                                       const DynVar& /*attributeNames*/, Hmi::INameReadReply* reply) {
  JournalEntry entry = CallOf(Operation::ReadObjects);
  entry.systems = Numbers(systems);
  entry.names = Texts(namePatterns);
  entry.kinds = Numbers(kinds);
  entry.identifiers = IdentifierParts(identifiers);
  entry.text = text.utf8();
  const std::vector<std::uint32_t> selected = entry.systems;
  std::vector<std::wstring> patterns;
  for (const std::string& pattern : entry.names) patterns.push_back(TextVar(pattern).toStdWString());
  NameMatcher matcher(std::move(patterns));
  const Admission admission = AdmitRequest(engine_, std::move(entry), reply);
  if (admission.refused) return *admission.refused;

  std::vector<ObjectItem> objects;
  {
    std::lock_guard lock(engine_.Lock());
    const PlantModel& model = engine_.Model();
    model.ForEach([&](const ConnectionModel& connection) {
      const std::string fullName = model.FullName(connection);
      if (SystemSelected(selected, connection.system) && matcher.Matches(connection.name, fullName)) {
        objects.push_back({PlantModel::IdentifierOf(connection), fullName, connection.name});
      }
    });
  }
  const std::size_t count = objects.size();
  DeliverPart deliver = MakeDelivery([objects = std::move(objects), held = HoldReply(reply)](const AnswerPart& part) mutable {
    Ref<Collection<Hmi::INameObject>> list = PartList<NameObject, Hmi::INameObject>(objects, part);
    held.get()->OnRead(part.result, 0, list.get(), part.moreFollows);
  });
  SendAnswer(engine_, admission.fault, count, std::move(deliver), admission.call);
  return 0;
}

}  // namespace sim::detail
