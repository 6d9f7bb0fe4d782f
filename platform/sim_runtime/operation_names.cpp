// Names of the operations and fault kinds, for journals, scripts and messages.
#include <array>
#include <utility>

#include "platform/sim_runtime/sim_runtime.h"

namespace sim {
namespace {

// Read in both directions, so a name from OperationName leads back to the same operation. The size
// must change with the rows: one row too many does not compile, and one too few leaves a pair with
// a null name, which ValueIn must not compare with a string.
constexpr std::array<std::pair<Operation, const char*>, 15> kOperations{{
    {Operation::GetConnectionInterface, "GetConnectionInterface"},
    {Operation::GetNameInterface, "GetNameInterface"},
    {Operation::GetTagValueInterface, "GetTagValueInterface"},
    {Operation::ReadStatus, "ReadStatus"},
    {Operation::ReadDetails, "ReadDetails"},
    {Operation::WriteAddress, "WriteAddress"},
    {Operation::Disable, "Disable"},
    {Operation::Enable, "Enable"},
    {Operation::WriteParameters, "WriteParameters"},
    {Operation::LookupIdsByName, "LookupIdsByName"},
    {Operation::ReadObjects, "ReadObjects"},
    {Operation::SubscribeTags, "SubscribeTags"},
    {Operation::SubscriptionAdd, "SubscriptionAdd"},
    {Operation::SubscriptionRemove, "SubscriptionRemove"},
    {Operation::SubscriptionEnd, "SubscriptionEnd"},
}};

constexpr std::array<std::pair<Fault::Kind, const char*>, 11> kFaultKinds{{
    {Fault::Kind::kInterfaceMissing, "InterfaceMissing"},
    {Fault::Kind::kInterfaceNull, "InterfaceNull"},
    {Fault::Kind::kRefuse, "Refuse"},
    {Fault::Kind::kFailResult, "FailResult"},
    {Fault::Kind::kNullList, "NullList"},
    {Fault::Kind::kNeverAnswer, "NeverAnswer"},
    {Fault::Kind::kLate, "Late"},
    {Fault::Kind::kParts, "Parts"},
    {Fault::Kind::kPartsFromThreads, "PartsFromThreads"},
    {Fault::Kind::kAnnounceMore, "AnnounceMore"},
    {Fault::Kind::kAnnounceFewer, "AnnounceFewer"},
}};

// Returns a string literal, valid for the whole run and not to be freed; a value without a row
// gives "?" and not null.
template <class TValue, std::size_t N>
const char* NameIn(const std::array<std::pair<TValue, const char*>, N>& table, TValue value) {
  for (const auto& [candidate, name] : table) {
    if (candidate == value) return name;
  }
  return "?";
}

// The comparison is exact, so "readstatus" gives nullopt, as does the "?" that NameIn returns for
// a value it does not find.
template <class TValue, std::size_t N>
std::optional<TValue> ValueIn(const std::array<std::pair<TValue, const char*>, N>& table, const std::string& name) {
  for (const auto& [value, candidate] : table) {
    if (name == candidate) return value;
  }
  return std::nullopt;
}

}  // namespace

const char* OperationName(Operation operation) { return NameIn(kOperations, operation); }
std::optional<Operation> OperationFromName(const std::string& name) { return ValueIn(kOperations, name); }
const char* FaultKindName(Fault::Kind kind) { return NameIn(kFaultKinds, kind); }
std::optional<Fault::Kind> FaultKindFromName(const std::string& name) { return ValueIn(kFaultKinds, name); }

bool FaultPlays(Operation operation, Fault::Kind kind) {
  using Kind = Fault::Kind;
  const bool interfaceKind = kind == Kind::kInterfaceMissing || kind == Kind::kInterfaceNull;
  switch (operation) {
    case Operation::GetConnectionInterface:
    case Operation::GetNameInterface:
    case Operation::GetTagValueInterface:
      return interfaceKind || kind == Kind::kRefuse || kind == Kind::kFailResult;
    case Operation::SubscriptionAdd:
    case Operation::SubscriptionRemove:
    case Operation::SubscriptionEnd:
      return kind == Kind::kRefuse || kind == Kind::kFailResult;
    case Operation::LookupIdsByName:
      return !interfaceKind && kind != Kind::kAnnounceMore && kind != Kind::kAnnounceFewer;
    default:
      return !interfaceKind;
  }
}

}  // namespace sim
