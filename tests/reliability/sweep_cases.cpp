#include "tests/reliability/sweep_cases.h"

#include <string>

#include "tests/e2e/client_values.h"
#include "tests/support/sim_runtime_fixture.h"

namespace reliability {

namespace {

using client::Callback;
using client::RecordingClient;
using client::Sref;
using client::Variant;
using Handle = HmiGfx::IConnectionSourceSubscription*;
using sim::Operation;

// Items by name and by REF, so that a request both looks names up and sends identifiers.
Variant MixedItems() {
  const Sref byName = Sref::ByName(L"PLANT1::PLC1");
  const Sref byRef = Sref::ByRef(sim_test::IdOf("PLANT2::Scanner").parts());
  return client::Items({byName.Get(), byRef.Get()});
}

bool IsServiceLookup(Operation operation) {
  return operation == Operation::GetConnectionInterface || operation == Operation::GetNameInterface ||
         operation == Operation::GetTagValueInterface;
}

// A status change that every subscription of the connection hears (a change each time).
void Disturb(const char* fullName) {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  const std::optional<sim::ConnectionModel> connection = runtime.FindConnection(fullName);
  const bool disturbed = connection && connection->status == sim::kStatusDisturbed;
  runtime.SetStatus(fullName, disturbed ? sim::kStatusConnected : sim::kStatusDisturbed);
}

bool IsSubscriptionChange(Operation operation) {
  return operation == Operation::SubscriptionAdd || operation == Operation::SubscriptionRemove ||
         operation == Operation::SubscriptionEnd;
}

}  // namespace

const std::vector<ClientOperation>& ClientOperations() {
  static const std::vector<ClientOperation> operations = {
      {"ReadConnections(items)", false, Callback::kRead,
       [](HmiGfx::IConnectionSource& source, RecordingClient& client, Handle&) {
         return source.ReadConnections(MixedItems().Get(), client.Read());
       }},
      {"ReadConnections(systems, filter)", false, Callback::kRead,
       [](HmiGfx::IConnectionSource& source, RecordingClient& client, Handle&) {
         const Variant systems = client::NameItems({L"PLANT1::"});
         const client::String filter(L"PLC*");
         return source.ReadConnections(systems.Get(), filter.Get(), client.Read());
       }},
      {"GetConnectionStatus", false, Callback::kStatus,
       [](HmiGfx::IConnectionSource& source, RecordingClient& client, Handle&) {
         return source.GetConnectionStatus(MixedItems().Get(), client.Status());
       }},
      {"SetConnectionMode(off)", false, Callback::kMode,
       [](HmiGfx::IConnectionSource& source, RecordingClient& client, Handle&) {
         return source.SetConnectionMode(MixedItems().Get(), 0, client.Mode());
       }},
      {"SetConnectionMode(on)", false, Callback::kMode,
       [](HmiGfx::IConnectionSource& source, RecordingClient& client, Handle&) {
         return source.SetConnectionMode(client::NameItems({L"PLANT1::Drive7"}).Get(), 1, client.Mode());
       }},
      {"SetAddress", false, Callback::kChange,
       [](HmiGfx::IConnectionSource& source, RecordingClient& client, Handle&) {
         const Sref connection = Sref::ByName(L"PLANT1::PLC2");
         const client::String address(L"10.1.1.1");
         return source.SetAddress(connection.Get(), address.Get(), client.Change());
       }},
      {"ChangeConnParameters", false, Callback::kChange,
       [](HmiGfx::IConnectionSource& source, RecordingClient& client, Handle&) {
         const Sref connection = Sref::ByName(L"PLANT1::PLC1");
         const Variant keys = client::StringArray({L"slot"});
         const Variant values = client::StringArray({L"3"});
         return source.ChangeConnParameters(connection.Get(), keys.Get(), values.Get(), client.Change());
       }},
      {"Subscribe", false, Callback::kNotification,
       [](HmiGfx::IConnectionSource& source, RecordingClient& client, Handle& handle) {
         return source.Subscribe(MixedItems().Get(), client.Notification(), &handle);
       }},
      // The added item's current value comes at once; nothing else.
      {"AddItems", true, Callback::kNotification,
       [](HmiGfx::IConnectionSource&, RecordingClient&, Handle& handle) {
         return handle->AddItems(client::NameItems({L"PLANT2::Gateway"}).Get());
       },
       std::vector<std::vector<std::string>>{{"PLANT2::Gateway"}}, 0},
      // Of two changes only the one of the item kept is heard; refused, both are.
      {"RemoveItems", true, Callback::kNotification,
       [](HmiGfx::IConnectionSource&, RecordingClient&, Handle& handle) {
         const CFRESULT returned = handle->RemoveItems(client::NameItems({L"PLANT1::PLC1"}).Get());
         Disturb("PLANT1::PLC1");
         Disturb("PLANT1::PLC2");
         return returned;
       },
       std::vector<std::vector<std::string>>{{"PLANT1::PLC2"}}, 2},
      // After an Unsubscribe, refused or not, the subscription is over: a change is not heard.
      {"Unsubscribe", true, Callback::kNotification,
       [](HmiGfx::IConnectionSource&, RecordingClient&, Handle& handle) {
         const CFRESULT returned = handle->Unsubscribe();
         Disturb("PLANT1::PLC1");
         return returned;
       },
       std::vector<std::vector<std::string>>{}, 0},
      // A handle released without Unsubscribe ends its subscription: nothing more is heard,
      // and the runtime holds nothing of it once it has ended it.
      {"release handle", true, Callback::kNotification,
       [](HmiGfx::IConnectionSource&, RecordingClient&, Handle& handle) {
         handle->Release();
         handle = nullptr;
         Disturb("PLANT1::PLC1");
         return CF_S_OK;
       },
       std::vector<std::vector<std::string>>{}, 0, true},
  };
  return operations;
}

const std::vector<SweepFault>& SweepFaults() {
  using Kind = sim::Fault::Kind;
  auto make = [](Kind kind, std::uint32_t code = sim::kCodeNotConnected, bool endAtClaim = false) {
    sim::Fault fault;
    fault.kind = kind;
    fault.code = code;
    fault.parts = 3;
    fault.delay = std::chrono::milliseconds(20);
    fault.endAtClaim = endAtClaim;
    return fault;
  };
  static const std::vector<SweepFault> faults = {
      {"interface missing", make(Kind::kInterfaceMissing)},
      {"interface null", make(Kind::kInterfaceNull)},
      {"refuse", make(Kind::kRefuse)},
      {"refuse with code 9", make(Kind::kRefuse, sim::kCodeGeneral)},
      {"fail", make(Kind::kFailResult)},
      {"null list", make(Kind::kNullList)},
      {"never", make(Kind::kNeverAnswer)},
      {"late", make(Kind::kLate)},
      {"parts", make(Kind::kParts)},
      {"parts from threads", make(Kind::kPartsFromThreads)},
      // Three parts, each claiming 0xFFFFFFFF entries (or none): the claims wrap any 32-bit sum.
      {"announce more", make(Kind::kAnnounceMore)},
      {"announce fewer", make(Kind::kAnnounceFewer)},
      // A list whose end lies at its claim, past its entries, cannot be walked to its end. In one
      // part: the first values of a subscription in several such parts would each be reported.
      {"announce more, end at claim", [&] {
         sim::Fault fault = make(Kind::kAnnounceMore, sim::kCodeNotConnected, true);
         fault.parts = 1;
         return fault;
       }()},
  };
  return faults;
}

bool FaultChangesRuntime(Operation operation, sim::Fault::Kind kind) {
  using Kind = sim::Fault::Kind;
  const bool interfaceKind = kind == Kind::kInterfaceMissing || kind == Kind::kInterfaceNull;
  const bool failing = kind == Kind::kRefuse || kind == Kind::kFailResult;
  const bool announcing = kind == Kind::kAnnounceMore || kind == Kind::kAnnounceFewer;
  if (IsServiceLookup(operation)) return interfaceKind || failing;
  if (IsSubscriptionChange(operation)) return failing;
  if (operation == Operation::LookupIdsByName) return !interfaceKind && !announcing;  // no counted list
  return !interfaceKind;
}

// Any code without a case of its own, 0 included, becomes CF_R_FAIL. Code 9 needs its case because
// it lacks bit 31 and would not read as a failure if it were passed on unchanged.
CFRESULT MappedCode(std::uint32_t runtimeCode) {
  switch (runtimeCode) {
    case 9:
      return 0x80000016u;
    case 0x80118004u:
    case 0x8011801Fu:
    case 0x80B18004u:
    case 0x80B1801Fu:
      return CF_R_INVALID_ARGUMENTS;
    case 0x80118006u:
      return CF_R_INVALID_POINTER;
    case 0x80118019u:
      return 0x80000019u;
    default:
      return CF_R_FAIL;
  }
}

// Rules by the kind of runtime operation. A service lookup knows only "missing" and "null"
// (refuse and fail act as missing); a request knows the rest. A refusal is mapped (the
// parameter change reports every refusal as invalid arguments); a failed answer's code, and
// a refused name query, are passed on as the runtime gave them.
Expectation ExpectationFor(const ClientOperation& operation, Operation faulted, const sim::Fault& fault) {
  using Kind = sim::Fault::Kind;
  const bool subscription = operation.callback == Callback::kNotification;
  if (operation.releasesHandle) return {Expected::kSucceeds};
  const bool failing = fault.kind == Kind::kRefuse || fault.kind == Kind::kFailResult;
  // An answer that cannot be walked to its end has failed: a request's completion says so, a
  // subscription's failure report.
  if (fault.kind == Kind::kAnnounceMore && fault.endAtClaim) {
    return subscription ? Expectation{Expected::kFails} : Expectation{Expected::kFailsWith, CF_R_FAIL};
  }
  if (fault.kind == Kind::kLate || fault.kind == Kind::kParts || fault.kind == Kind::kPartsFromThreads ||
      fault.kind == Kind::kAnnounceMore || fault.kind == Kind::kAnnounceFewer) {
    return {Expected::kAsClean};
  }
  const bool nameLookup = faulted == Operation::GetNameInterface || faulted == Operation::LookupIdsByName;
  if (IsServiceLookup(faulted)) {
    if (fault.kind == Kind::kNullList || fault.kind == Kind::kNeverAnswer) return {Expected::kAsClean};
  } else if (fault.kind == Kind::kInterfaceMissing || fault.kind == Kind::kInterfaceNull) {
    return {Expected::kAsClean};
  }
  // Names that cannot be looked up: unresolved rows of a request; left out of a subscription.
  if (nameLookup) return {subscription ? Expected::kSucceeds : Expected::kFails};
  if (IsServiceLookup(faulted)) {
    if (fault.kind == Kind::kInterfaceNull) return {Expected::kFails};
    return {Expected::kFailsWith, MappedCode(fault.code)};
  }
  if (IsSubscriptionChange(faulted)) return {failing ? Expected::kFails : Expected::kSucceeds};
  // The name query of the name-filtered read passes its refusal on as the runtime gave it.
  // (code 9, which lacks bit 31, goes through the mapping as everywhere).
  if (faulted == Operation::ReadObjects && failing) {
    return {Expected::kFailsWith, CF_FAILED(fault.code) ? fault.code : MappedCode(fault.code)};
  }
  if (fault.kind == Kind::kRefuse) {
    return {Expected::kFailsWith, faulted == Operation::WriteParameters ? CF_R_INVALID_ARGUMENTS : MappedCode(fault.code)};
  }
  if (fault.kind == Kind::kFailResult) return {Expected::kFailsWith, fault.code};
  if (fault.kind == Kind::kNullList) return {subscription ? Expected::kFails : Expected::kEmptyAnswer};
  return {Expected::kFails};  // never answered: the wait's limit ends the request with a failure
}

const std::vector<HeldBackCase>& HeldBackCases() {
  static const std::vector<HeldBackCase> cases = {};
  return cases;
}

}  // namespace reliability
