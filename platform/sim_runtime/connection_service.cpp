/*
 * Carries out the requests on the plant's connections and sends their answers. Admission comes
 * first: it journals the call and takes its fault, and a refusal ends the request with a code and
 * no call of the reply. Otherwise the model is read or changed under the engine's lock, and the
 * outcome goes into items that a delivery, together with the held reply, takes to SendAnswer after
 * the lock is released. A return of 0 means only that the request was admitted; failures of single
 * identifiers or parameters stand in the list.
 */
#include "platform/sim_runtime/connection_service.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sim_runtime/answer_plan.h"
#include "platform/sim_runtime/collection.h"
#include "platform/sim_runtime/entries.h"
#include "platform/sim_runtime/held_reference.h"

namespace sim::detail {
namespace {

// A failure answer means the runtime did not carry the request out.
bool Applies(const std::optional<Fault>& fault) { return !IsKind(fault, Fault::Kind::kFailResult); }

// A null entry or one of another type becomes a default identifier, so its position is still
// looked up and answered for.
PerixIdentifierVar IdentifierAt(const DynVar& list, std::uint32_t index) {
  const auto* identifier = dynamic_cast<const PerixIdentifierVar*>(list.getAt(index));
  return identifier != nullptr ? *identifier : PerixIdentifierVar();
}

// The answer of a mode or write request through OnDisable, OnEnable or OnWrite.
template <class TReply, class TCall>
void SendErrors(Engine& engine, const Admission& admission, std::vector<ErrorItem> errors, TReply* reply,
                TCall call) {
  // Counted before the move below empties errors. A count of 0 is answered too: without a fault,
  // by one call with an empty list, not a null one.
  const std::size_t count = errors.size();
  DeliverPart deliver =
      MakeDelivery([items = std::move(errors), held = HoldReply(reply), call](const AnswerPart& part) mutable {
        // PartList moves the part's items out, hence the mutable lambda. The local reference holds
        // the list for the length of the call.
        Ref<Collection<Hmi::IConnectionError>> list = PartList<ConnectionError, Hmi::IConnectionError>(items, part);
        call(held.get(), part.result, list.get(), part.moreFollows);
      });
  SendAnswer(engine, admission.fault, count, std::move(deliver), admission.call);
}

}  // namespace

std::uint32_t ConnectionService::ReadStatus(const DynVar& identifiers, Hmi::IHmiConnectionReadReply* reply) {
  return Read(Operation::ReadStatus, identifiers, reply);
}

std::uint32_t ConnectionService::ReadDetails(const DynVar& identifiers, Hmi::IHmiConnectionReadReply* reply) {
  return Read(Operation::ReadDetails, identifiers, reply);
}

// Both read requests get the same full set of values; operation only decides which fault applies
// and what the journal records.
std::uint32_t ConnectionService::Read(Operation operation, const DynVar& identifiers,
                                      Hmi::IHmiConnectionReadReply* reply) {
  const Admission admission = AdmitRequest(engine_, operation, reply, identifiers);
  if (admission.refused) return *admission.refused;
  const std::optional<Fault>& fault = admission.fault;

  std::vector<ValueItem> items;
  items.reserve(identifiers.size());
  {
    // One lock around the whole loop makes the answer a picture of a single moment. It must be
    // released before SendAnswer: a request that is never answered is parked, and Engine::Park
    // locks this same non-recursive mutex.
    std::lock_guard lock(engine_.Lock());
    for (std::uint32_t i = 0; i < identifiers.size(); ++i) {
      PerixIdentifierVar identifier = IdentifierAt(identifiers, i);
      const ConnectionModel* connection = engine_.Model().Find(identifier);
      // An unknown connection gives an item without values, so the items match the request by
      // position: of three identifiers with the second unknown, items 0 and 2 have values and item
      // 1 reports kCodeUnknownObject.
      items.push_back({identifier, connection ? std::optional<ConnectionValues>(*connection) : std::nullopt});
    }
  }
  const std::size_t count = items.size();
  DeliverPart deliver = MakeDelivery([items = std::move(items), held = HoldReply(reply)](const AnswerPart& part) mutable {
    Ref<Collection<Hmi::IConnectionValue>> list = PartList<ConnectionValue, Hmi::IConnectionValue>(items, part);
    held.get()->OnRead(part.result, 0, list.get(), part.moreFollows);
  });
  SendAnswer(engine_, fault, count, std::move(deliver), admission.call);
  return 0;
}

std::uint32_t ConnectionService::Disable(const DynVar& identifiers, Hmi::IHmiConnectionCommandReply* reply) {
  return ChangeMode(Operation::Disable, identifiers, reply);
}

std::uint32_t ConnectionService::Enable(const DynVar& identifiers, Hmi::IHmiConnectionCommandReply* reply) {
  return ChangeMode(Operation::Enable, identifiers, reply);
}

// Only failures are listed, unlike in Read: of three identifiers with one unknown, the answer has
// one error and the other two connections are switched. Under a kFailResult fault none is switched
// and nothing is published.
std::uint32_t ConnectionService::ChangeMode(Operation operation, const DynVar& identifiers,
                                            Hmi::IHmiConnectionCommandReply* reply) {
  const Admission admission = AdmitRequest(engine_, operation, reply, identifiers);
  if (admission.refused) return *admission.refused;
  const std::optional<Fault>& fault = admission.fault;

  const bool enable = operation == Operation::Enable;
  std::vector<ErrorItem> errors;
  {
    std::lock_guard lock(engine_.Lock());
    std::vector<StatusChange> changes;
    for (std::uint32_t i = 0; i < identifiers.size(); ++i) {
      PerixIdentifierVar identifier = IdentifierAt(identifiers, i);
      ConnectionModel* connection = engine_.Model().Find(identifier);
      if (connection == nullptr) {
        errors.push_back({identifier, kCodeUnknownObject});
      } else if (Applies(fault)) {
        if (auto change = engine_.Model().SetEnabled(*connection, enable)) changes.push_back(*change);
      }
    }
    // Publish needs the lock still held here. The listener and the answer are served by different
    // strands, so either may be called first.
    engine_.Publish(changes);
  }
  SendErrors(engine_, admission, std::move(errors), reply,
             [enable](Hmi::IHmiConnectionCommandReply* target, std::uint32_t result, Hmi::IConnectionErrorList* list,
                      std::uint32_t moreFollows) {
               if (enable) {
                 target->OnEnable(result, 0, list, moreFollows);
               } else {
                 target->OnDisable(result, 0, list, moreFollows);
               }
             });
  return 0;
}

std::uint32_t ConnectionService::WriteAddress(const PerixIdentifierVar& identifier, const TextVar& address,
                                              Hmi::IHmiConnectionWriteReply* reply) {
  // The arguments go into the entry before admission, so that a refused call is journaled with
  // them too.
  JournalEntry entry = CallOf(Operation::WriteAddress);
  entry.identifiers = {identifier.parts()};
  entry.text = address.utf8();
  const Admission admission = AdmitRequest(engine_, std::move(entry), reply);
  if (admission.refused) return *admission.refused;
  const std::optional<Fault>& fault = admission.fault;

  std::vector<ErrorItem> errors;
  {
    std::lock_guard lock(engine_.Lock());
    ConnectionModel* connection = engine_.Model().Find(identifier);
    if (connection == nullptr) {
      errors.push_back({identifier, kCodeUnknownObject});
    } else if (Applies(fault)) {
      // This is no status change, so nothing is published.
      connection->address = address.utf8();
    }
  }
  SendErrors(engine_, admission, std::move(errors), reply,
             [](Hmi::IHmiConnectionWriteReply* target, std::uint32_t result, Hmi::IConnectionErrorList* list,
                std::uint32_t moreFollows) { target->OnWrite(result, 0, list, moreFollows); });
  return 0;
}

// A partly valid request is partly carried out. If the connection has keys a and b and the request
// gives texts for a, b and c, then a and b are set and c adds one error, which carries the
// connection's identifier and not the key.
std::uint32_t ConnectionService::WriteParameters(const PerixIdentifierVar& identifier, const MappingVar& parameters,
                                                 Hmi::IHmiConnectionWriteReply* reply) {
  JournalEntry entry = CallOf(Operation::WriteParameters);
  entry.identifiers = {identifier.parts()};
  for (const auto& [key, value] : parameters.entries()) entry.parameters.emplace_back(TextOf(key.get()), TextOf(value.get()));
  const Admission admission = AdmitRequest(engine_, std::move(entry), reply);
  if (admission.refused) return *admission.refused;
  const std::optional<Fault>& fault = admission.fault;

  std::vector<ErrorItem> errors;
  {
    std::lock_guard lock(engine_.Lock());
    ConnectionModel* connection = engine_.Model().Find(identifier);
    if (connection == nullptr) errors.push_back({identifier, kCodeUnknownObject});
    // The connection's keys by name, once, so that many keys cost linear time.
    std::unordered_map<std::string, std::string*> known;
    // The map points into the connection's own values. The pointers stay good because the lock is
    // held and the loop below adds and removes no keys.
    if (connection != nullptr) {
      for (auto& [key, value] : connection->parameters) known.emplace(key, &value);
    }
    for (std::size_t i = 0; connection != nullptr && i < parameters.entries().size(); ++i) {
      const auto& [key, value] = parameters.entries()[i];
      const auto* keyText = dynamic_cast<const TextVar*>(key.get());
      const auto* valueText = dynamic_cast<const TextVar*>(value.get());
      // A key that is not a text is treated like one the connection lacks, so the test below
      // covers both.
      const auto present = keyText != nullptr ? known.find(keyText->utf8()) : known.end();
      if (valueText == nullptr || present == known.end()) {
        // The keys the connection has are still set; each other one is reported.
        errors.push_back({identifier, kCodeInvalidArgument});
      } else if (Applies(fault)) {
        *present->second = valueText->utf8();
      }
    }
  }
  SendErrors(engine_, admission, std::move(errors), reply,
             [](Hmi::IHmiConnectionWriteReply* target, std::uint32_t result, Hmi::IConnectionErrorList* list,
                std::uint32_t moreFollows) { target->OnWrite(result, 0, list, moreFollows); });
  return 0;
}

}  // namespace sim::detail
