/*
 * Translates between the words of the fault verb and the simulation's operations and fault kinds.
 * Two tables pair words with values, and the same generic helpers search them in either direction
 * or list their words. ToSimFault then turns a finished request into the fault the simulation
 * takes, with SimKind choosing its kind.
 */
#include "tools/vcs_host/fault_request.h"

#include <utility>

namespace vcs_host {

namespace {

using Op = sim::Operation;

// Read both ways, so a word or an operation should appear only once: the searches stop at the
// first match.
const std::vector<std::pair<std::string, Op>>& OperationTable() {
  static const std::vector<std::pair<std::string, Op>> table = {
      {"read", Op::ReadDetails},
      {"status", Op::ReadStatus},
      {"enable", Op::Enable},
      {"disable", Op::Disable},
      {"address", Op::WriteAddress},
      {"params", Op::WriteParameters},
      {"find", Op::ReadObjects},
      {"lookup", Op::LookupIdsByName},
      {"subscribe", Op::SubscribeTags},
      {"add", Op::SubscriptionAdd},
      {"remove", Op::SubscriptionRemove},
      {"unsubscribe", Op::SubscriptionEnd},
      {"connection-service", Op::GetConnectionInterface},
      {"name-service", Op::GetNameInterface},
      {"tag-service", Op::GetTagValueInterface},
  };
  return table;
}

// A new fault word also needs its case in SimKind.
const std::vector<std::pair<std::string, FaultWord>>& FaultWordTable() {
  static const std::vector<std::pair<std::string, FaultWord>> table = {
      {"refuse", FaultWord::kRefuse}, {"fail", FaultWord::kFail},   {"null", FaultWord::kNull},
      {"never", FaultWord::kNever},   {"late", FaultWord::kLate},   {"parts", FaultWord::kParts},
      {"threads", FaultWord::kThreads},
  };
  return table;
}

// The match is exact, with case: "Read" finds nothing and gives nullopt.
template <class T>
std::optional<T> Lookup(const std::vector<std::pair<std::string, T>>& table, const std::string& word) {
  for (const auto& [text, value] : table) {
    if (text == word) return value;
  }
  return std::nullopt;
}

// An operation or fault word that has no entry gives "?", so a message can still be built.
template <class T>
std::string Word(const std::vector<std::pair<std::string, T>>& table, T value) {
  for (const auto& [text, entry] : table) {
    if (entry == value) return text;
  }
  return "?";
}

template <class T>
std::vector<std::string> Words(const std::vector<std::pair<std::string, T>>& table) {
  std::vector<std::string> words;
  for (const auto& entry : table) words.push_back(entry.first);
  return words;
}

sim::Fault::Kind SimKind(const FaultRequest& request) {
  using Kind = sim::Fault::Kind;
  // Service lookups hand out an interface, so refuse and null have kinds of their own there:
  // "name-service null" gives kInterfaceNull, where "read null" gives kNullList.
  const bool lookup = IsServiceLookup(request.operation);
  switch (request.word) {
    case FaultWord::kRefuse: return lookup ? Kind::kInterfaceMissing : Kind::kRefuse;
    case FaultWord::kFail: return Kind::kFailResult;
    case FaultWord::kNull: return lookup ? Kind::kInterfaceNull : Kind::kNullList;
    case FaultWord::kNever: return Kind::kNeverAnswer;
    case FaultWord::kLate: return Kind::kLate;
    case FaultWord::kParts: return Kind::kParts;
    case FaultWord::kThreads: return Kind::kPartsFromThreads;
  }
  // Reached only by a value outside the enumeration.
  return Kind::kRefuse;
}

}  // namespace

std::optional<sim::Operation> OperationFromWord(const std::string& word) { return Lookup(OperationTable(), word); }
std::string OperationWord(sim::Operation operation) { return Word(OperationTable(), operation); }
std::optional<FaultWord> FaultWordFromText(const std::string& word) { return Lookup(FaultWordTable(), word); }
std::string FaultWordText(FaultWord word) { return Word(FaultWordTable(), word); }
std::vector<std::string> OperationWords() { return Words(OperationTable()); }
std::vector<std::string> FaultWords() { return Words(FaultWordTable()); }

bool IsServiceLookup(sim::Operation operation) {
  return operation == Op::GetConnectionInterface || operation == Op::GetNameInterface ||
         operation == Op::GetTagValueInterface;
}

sim::Fault ToSimFault(const FaultRequest& request) {
  sim::Fault fault;
  fault.kind = SimKind(request);
  // Optional parts left out of the request keep the defaults that sim::Fault sets itself.
  if (request.code) fault.code = *request.code;
  if (request.parts) fault.parts = *request.parts;
  if (request.delay) fault.delay = *request.delay;
  fault.sticky = request.sticky;
  return fault;
}

}  // namespace vcs_host
