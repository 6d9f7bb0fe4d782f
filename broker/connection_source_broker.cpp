#include "broker/connection_source_broker.h"

#include <new>
#include <utility>

#include "commands/change_conn_command.h"
#include "commands/client_callbacks.h"
#include "commands/command_results.h"
#include "commands/connection_address_command.h"
#include "commands/connection_mode_command.h"
#include "commands/connection_read_command.h"
#include "commands/connection_status_command.h"
#include "commands/connection_status_subscribe_command.h"
#include "commands/item_checks.h"
#include "commands/reply_wait.h"
#include "commands/reply_walk.h"
#include "commands/runtime_service.h"
#include "host/vant_toolkit.h"
#include "module/allocation.h"
#include "module/background_work.h"
#include "module/wait_limit.h"
#include "replies/name_id_reply.h"
#include "source/connection_subscription_control.h"
#include "threading/thread_command_lambda.h"
#include "tracing/trace.h"
#include "tracing/trace_unit.h"
#include "values/cf_ptr.h"
#include "values/cf_ref.h"
#include "values/cf_safe_array.h"
#include "values/cf_string.h"
#include "values/cf_variant.h"

namespace HmiGfx {

namespace {

constexpr const char* kRegisterClient = "HmiGfx::CConnectionSourceBroker::RegisterClient";
constexpr const char* kUnregisterClient = "HmiGfx::CConnectionSourceBroker::UnregisterClient";
constexpr const char* kIsClientValid = "HmiGfx::CConnectionSourceBroker::IsClientValid";
constexpr const char* kReadConnections = "HmiGfx::CConnectionSourceBroker::ReadConnections";
constexpr const char* kGetConnectionStatus = "HmiGfx::CConnectionSourceBroker::GetConnectionStatus";
constexpr const char* kSetAddress = "HmiGfx::CConnectionSourceBroker::SetAddress";
constexpr const char* kSetConnectionMode = "HmiGfx::CConnectionSourceBroker::SetConnectionMode";
constexpr const char* kChangeConnParameters = "HmiGfx::CConnectionSourceBroker::ChangeConnParameters";
constexpr const char* kSubscribe = "HmiGfx::CConnectionSourceBroker::Subscribe";

// The name service's object kind of connections.
constexpr std::uint32_t kNameServiceKind = 34;
constexpr std::uint32_t kLanguageId = 1033;
constexpr std::uint32_t kQueryDepth = 2;
constexpr std::int16_t kQueryFlags = 1;

// The name pattern of the query: an empty filter means every name.
TextVar NamePattern(CFSTR NameFilter) {
  TextVar pattern;
  CVantToolkit::CfString2HmiString(NameFilter, pattern);
  return pattern.len() == 0 ? TextVar("*") : pattern;
}

DynVar ListOf(const Variable& item) {
  DynVar list;
  list.append(item);
  return list;
}

// Visits every object of the lists, in list order, each list from begin to end. False when a
// list cannot be walked to its end (no iterator, or no entry before the end): the answer is
// then incomplete, and what was visited of it is no answer.
template <class TVisit>
bool ForEachObject(const std::vector<CCfPtr<Hmi::INameObjectList>>& lists, TVisit visit) {
  for (const CCfPtr<Hmi::INameObjectList>& list : lists) {
    if (!ForEachEntry(*list.get(), visit)) return false;
  }
  return true;
}

}  // namespace

// The host's wait limit is taken up anew with every broker.
CConnectionSourceBroker::CConnectionSourceBroker() {
  ReadWaitLimitFromEnvironment();
  thread_.Start(L"ConnectionTread");
}

// Runs on a module thread (see Release). Every request accepted before the last component
// went still runs and completes; only then does the worker stop, before the resolver and the
// cookie set go.
CConnectionSourceBroker::~CConnectionSourceBroker() {
  thread_.Drain();
  thread_.Stop(true);
}

std::uint32_t CConnectionSourceBroker::AddRef() { return count_.Increment(); }

// The releasing thread may be the worker, a runtime thread the queued requests wait for, or a
// client thread inside a callback that the worker waits for: none of them may wait for the end.
std::uint32_t CConnectionSourceBroker::Release() {
  const std::uint32_t remaining = count_.Decrement();
  if (remaining != 0) return remaining;
  RunInBackground([this] { delete this; });
  return 0;
}

std::uint32_t CConnectionSourceBroker::RegisterClient() {
  std::uint32_t cookie = 0;
  {
    CLockGuard guard(lock_);
    cookie = nextCookie_++;
    cookies_.insert(cookie);
  }
  Tracing::WriteLevel(Tracing::kLevelInfo, "%1:Client registered with cookie: %2",
                      Tracing::Arg::Text(kRegisterClient), Tracing::Arg::U64(cookie));
  return cookie;
}

void CConnectionSourceBroker::UnregisterClient(std::uint32_t lClientCookie) {
  {
    CLockGuard guard(lock_);
    cookies_.erase(lClientCookie);
  }
  Tracing::WriteLevel(Tracing::kLevelInfo, "%1:Client unregistered with cookie: %2",
                      Tracing::Arg::Text(kUnregisterClient), Tracing::Arg::U64(lClientCookie));
}

bool CConnectionSourceBroker::IsClientValid(std::uint32_t lClientCookie) {
  bool found = false;
  {
    CLockGuard guard(lock_);
    found = cookies_.count(lClientCookie) != 0;
  }
  if (!found) {
    Tracing::WriteLevel(Tracing::kLevelFailure, "%1:call for client cookie %2 is ignored",
                        Tracing::Arg::Text(kIsClientValid), Tracing::Arg::U64(lClientCookie));
  }
  return found;
}

bool CConnectionSourceBroker::CheckClient(const char* function, std::uint32_t lClientCookie) {
  if (IsClientValid(lClientCookie)) return true;
  Tracing::ReportPrecondition(TraceUnit::kBroker, function, "IsClientValid(lClientCookie)",
                              "CF_R_INVALID_OBJECT_STATE");
  return false;
}

// The worker owns the command from here on; the broker keeps no reference.
CFRESULT CConnectionSourceBroker::PostCommand(const char* function, HmiShd::CThreadCommand* command) {
  if (command == nullptr) return CF_R_OUT_OF_MEMORY;
  const CFRESULT result = thread_.PostCommand(command);
  if (CF_FAILED(result)) {
    Tracing::WriteLevel(Tracing::kLevelFailure, "%1 - Command queue failed", Tracing::Arg::Text(function));
  }
  return result;
}

CFRESULT CConnectionSourceBroker::GetConnectionStatus(std::uint32_t lClientCookie, CFVARIANT ItemsIDArray,
                                                      IConnectionStatusReadReply* pReplyCB) {
  if (!CheckClient(kGetConnectionStatus, lClientCookie)) return CF_R_INVALID_OBJECT_STATE;
  CConnectionStatusCommand* command = WithSystemSource(NewObject<CConnectionStatusCommand>(ItemsIDArray, pReplyCB));
  if (command != nullptr) {
    command->ShareReplyPool(statusReplies_);
    command->ShareHandOver(handOver_);
  }
  return PostCommand(kGetConnectionStatus, command);
}

CFRESULT CConnectionSourceBroker::SetConnectionMode(std::uint32_t lClientCookie, CFVARIANT ItemIDArray,
                                                    std::uint32_t Mode, IConnectionModeChangeReply* pReplyCB) {
  if (!CheckClient(kSetConnectionMode, lClientCookie)) return CF_R_INVALID_OBJECT_STATE;
  return PostCommand(kSetConnectionMode, WithSystemSource(NewObject<CConnectionModeCommand>(ItemIDArray, Mode, pReplyCB)));
}

CFRESULT CConnectionSourceBroker::SetAddress(std::uint32_t lClientCookie, SREF ConnectionId, CFSTR Address,
                                             IConnectionChangeReply* pReplyCB) {
  if (!CheckClient(kSetAddress, lClientCookie)) return CF_R_INVALID_OBJECT_STATE;
  return PostCommand(kSetAddress, WithSystemSource(NewObject<CConnectionAddressComand>(ConnectionId, Address, pReplyCB)));
}

// A key or value that is no array travels as an array of one variant.
CFRESULT CConnectionSourceBroker::ChangeConnParameters(std::uint32_t lClientCookie, SREF ConnectionId,
                                                       CFVARIANT ItemKeyArray, CFVARIANT ItemValueArray,
                                                       IConnectionChangeReply* pReplyCB) {
  if (!CheckClient(kChangeConnParameters, lClientCookie)) return CF_R_INVALID_OBJECT_STATE;
  const CCfSafeArray keys(ItemKeyArray);
  const CCfSafeArray values(ItemValueArray);
  return PostCommand(kChangeConnParameters,
                     WithSystemSource(NewObject<CChangeConnCommand>(ConnectionId, keys, values, pReplyCB)));
}

// What the resolver could not convert is left out; the read command reports what it got.
CFRESULT CConnectionSourceBroker::ReadConnections(std::uint32_t lClientCookie, CFVARIANT ItemIDArray,
                                                  IConnectionReadReply* pReadCB) {
  if (!CheckClient(kReadConnections, lClientCookie)) return CF_R_INVALID_OBJECT_STATE;
  NamesMap names;
  UnresolvedNamesMap unresolved;
  RefList refs;
  resolver_.GetRefsFromSRefArray(kConnectionKind, &ItemIDArray, refs, unresolved, names, false);
  DynVar identifiers;
  CConnectionCommandBase::AppendHostIds(identifiers, std::move(refs));
  auto* command = NewObject<CConnectionReadCommand>(std::move(identifiers), pReadCB);
  if (command != nullptr) command->TakeMaps(std::move(unresolved), std::move(names));
  return PostCommand(kReadConnections, command);
}

// A failed name query is the request's one completion, made on this thread; nothing is
// posted then. Otherwise the read command answers, for the connections found and with a row
// for each system designation that named no system.
CFRESULT CConnectionSourceBroker::ReadConnections(std::uint32_t lClientCookie, CFVARIANT SystemIdArray,
                                                  CFSTR NameFilter, IConnectionReadReply* pReadCB) {
  if (!CheckClient(kReadConnections, lClientCookie)) return CF_R_INVALID_OBJECT_STATE;
  NamesMap names;
  UnresolvedNamesMap unresolvedSystems;
  DynVar identifiers;
  if (!FindConnectionsByName(SystemIdArray, NameFilter, pReadCB, names, unresolvedSystems, identifiers)) {
    return CF_S_OK;
  }
  auto* command = NewObject<CConnectionReadCommand>(identifiers, pReadCB);
  if (command != nullptr) command->TakeMaps(std::move(unresolvedSystems), std::move(names));
  return PostCommand(kReadConnections, command);
}

// The request's one completion, with code; false, so that the name query ends with it.
bool CConnectionSourceBroker::EndWithFailure(IConnectionReadReply* pReadCB, CFRESULT code) {
  ReportReadFailure(pReadCB, code);
  return false;
}

// Runs on the caller's thread and blocks it until the name service has answered. False once
// a failure has been reported to pReadCB.
bool CConnectionSourceBroker::FindConnectionsByName(const CFVARIANT& SystemIdArray, CFSTR NameFilter,
                                                    IConnectionReadReply* pReadCB, NamesMap& names,
                                                    UnresolvedNamesMap& unresolvedSystems, DynVar& identifiers) {
  DynVar systems;
  std::uint32_t unknownSystems = 0;
  const CFRESULT converted =
      resolver_.GfxSystemIds2HmiSystemIdArray(SystemIdArray, systems, unresolvedSystems, unknownSystems);
  if (CF_FAILED(converted)) return EndWithFailure(pReadCB, converted);
  // Systems were named and none of them is known: no system to search. An empty list of
  // systems would search them all.
  if (systems.size() == 0 && unknownSystems != 0) return true;

  CCfPtr<Hmi::IName> nameService;
  const std::uint32_t found = GetRuntimeService(Hmi::IID_IName, nameService);
  if (RuntimeFailed(found) || !nameService) return EndWithFailure(pReadCB, FailureAsGiven(found));

  const CCfPtr<CNameIdReply> reply(NewObject<CNameIdReply>());
  if (!reply) return EndWithFailure(pReadCB, CF_R_OUT_OF_MEMORY);
  const std::uint32_t queried = nameService->ReadObjects(
      systems, ListOf(NamePattern(NameFilter)), ListOf(UIntegerVar(kNameServiceKind)), ListOf(PerixIdentifierVar()),
      TextVar(), kLanguageId, kQueryDepth, kQueryFlags, ListOf(TextVar("%Name")), reply.get());
  if (RuntimeFailed(queried)) return EndWithFailure(pReadCB, FailureAsGiven(queried));

  // Without an answer nothing was found, and the request did not succeed.
  if (!AwaitReply(reply->Event(), kReadConnections)) return EndWithFailure(pReadCB, CF_R_FAIL);
  if (RuntimeFailed(reply->Result())) return EndWithFailure(pReadCB, FailureAsGiven(reply->Result()));
  const bool walked = ForEachObject(reply->ObjectLists(), [&](Hmi::INameObject& object) {
    PerixIdentifierVar identifier;
    std::uint32_t unused = 0;
    object.GetIdentifier(&identifier, &unused);
    TextVar name;
    TextVar secondText;
    object.GetName(&name, &secondText, kLanguageId);
    CCfREF ref;
    CVantToolkit::HmiRef2CfRef(identifier, ref.Slot());
    names.emplace(std::move(ref), CCfString(name.toStdWString().c_str()));
    identifiers.append(identifier);
  });
  // An object list that cannot be walked to its end fails the request, as a read answer's
  // list does: the connections it would have named are not known.
  if (!walked) return EndWithFailure(pReadCB, CF_R_FAIL);
  return true;
}

// The same direct call and callback error trace as the read command's own failure report.
void CConnectionSourceBroker::ReportReadFailure(IConnectionReadReply* pReadCB, CFRESULT code) {
  ReadCallbackChannel(pReadCB).ReportFailure(code);
}

// The broker holds the command only for this call; the notification sink keeps it alive for
// as long as the runtime may still deliver to the subscription.
CFRESULT CConnectionSourceBroker::Subscribe(std::uint32_t lClientCookie, CFVARIANT ItemIDArray,
                                            IConnectionSourceNotification* pNotificationCB,
                                            IConnectionSourceSubscription** ppSubscription) {
  if (!CheckClient(kSubscribe, lClientCookie)) return CF_R_INVALID_OBJECT_STATE;
  const CCfPtr<CConnectionStatusSubscribeCommand> command(
      NewObject<CConnectionStatusSubscribeCommand>(ItemIDArray, pNotificationCB));
  if (!command || command->Life() == nullptr) return CF_R_OUT_OF_MEMORY;
  // The handle is made first, so that a subscription the runtime has confirmed can always be
  // handed out: one that cannot be made ends the request before anything has happened.
  CCfPtr<CConnectionSubscriptionControl> handle;
  if (ppSubscription != nullptr) {
    handle = NewObject<CConnectionSubscriptionControl>(CCfPtr<CSubscriptionLife>(command->Life()));
    if (!handle) return CF_R_OUT_OF_MEMORY;
  }
  command->Execute();
  return command->CreateSubscriptionControl(ppSubscription, handle.get());
}

}  // namespace HmiGfx
