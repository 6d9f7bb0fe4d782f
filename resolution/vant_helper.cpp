#include "resolution/vant_helper.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "host/cf_core.h"
#include "host/hmi_runtime.h"
#include "host/norv_foundation.h"
#include "host/vant_toolkit.h"
#include "module/allocation.h"
#include "module/wait_limit.h"
#include "replies/name_id_reply.h"
#include "replies/runtime_result.h"
#include "tracing/trace.h"
#include "tracing/trace_unit.h"
#include "values/array_variant.h"
#include "values/cf_string_ex.h"
#include "values/client_array.h"

namespace HmiGfx {
namespace {

// Every name sent to the name service goes with this kind, whatever the caller's kind.
constexpr std::uint32_t kNameServiceKind = 34;
// The kind under which the plug-in knows system names ("PLANT1::").
constexpr std::uint32_t kSystemKind = 0;

// The text that is looked up and recorded for a name: with systemNames, "::" is appended
// to a name that does not contain it anywhere.
CCfString PrepareName(const CCfString& name, bool systemNames) {
  if (!systemNames) return name;
  CCfStringEx text(name);
  if (text.Find(L"::", 0) >= 0) return name;
  text.Append(L"::");
  return CCfString(text.Text());
}

}  // namespace

CVantHelper::~CVantHelper() { systemSource_.Release(); }

// The first test runs without the lock: once sourceHeld_ is set, systemSource_ is never
// written again. The second test, under the lock, keeps a second thread from replacing a
// plug-in that the first obtained meanwhile.
bool CVantHelper::ValidateSystemSource() {
  if (sourceHeld_.load(std::memory_order_acquire)) return true;
  CLockGuard guard(lock_);
  if (sourceHeld_.load(std::memory_order_relaxed)) return true;
  return AcquireSystemSource();
}

void CVantHelper::UseSystemSourceOf(CVantHelper& source) {
  if (&source == this || !source.ValidateSystemSource()) return;
  CLockGuard guard(lock_);
  if (sourceHeld_.load(std::memory_order_relaxed)) return;
  systemSource_ = source.systemSource_;  // written once there, before its sourceHeld_
  sourceHeld_.store(true, std::memory_order_release);
}

// Runs under lock_. The plug-in registered under the key is the system source itself.
bool CVantHelper::AcquireSystemSource() {
  const CCfString key(L"SystemSource");
  ICfUnknown* plugin = nullptr;
  const CFRESULT result = CreateMainPluginByKey(key.GetCFSTR(), &plugin);
  if (CF_SUCCEEDED(result) && plugin != nullptr) {
    systemSource_ = CCfPtr<ISystemSource>::Adopt(static_cast<ISystemSource*>(plugin));
    sourceHeld_.store(true, std::memory_order_release);
    Tracing::WriteWide(Tracing::kLevelInfo, L"Successfully received ISystemSource Interface ");
    return true;
  }
  if (plugin != nullptr) plugin->Release();  // nothing is kept from a failed request
  Tracing::WriteWide(Tracing::kLevelFailure, L"Could not receive ISystemSource Interface");
  return false;
}

CCfREF CVantHelper::GetIdFromName(std::uint32_t kind, CCfString name) {
  if (!ValidateSystemSource()) {
    Tracing::ReportPrecondition(TraceUnit::kVantHelper, "HmiGfx::CVantHelper::GetIdFromName",
                                "ValidateSystemSource()", "CCfREF()");
    return CCfREF();
  }
  CCfVariant input = CCfVariant::String(name);
  const CCfVariant id = ResolveOne(&ISystemSource::ResolveNames, kind, input, CF_VT_REF);
  if (id.Type() != CF_VT_REF) return CCfREF();
  return CCfREF(id.Get().refVal);
}

CCfString CVantHelper::GetNameFromId(std::uint32_t kind, const CCfREF& ref) {
  CCfREF copy(ref);
  return NameOf(kind, copy);
}

// The request borrows ref's handle instead of a copy of it; ResolveOne gives it back.
CCfString CVantHelper::NameOf(std::uint32_t kind, CCfREF& ref) {
  if (!ValidateSystemSource()) {
    Tracing::ReportPrecondition(TraceUnit::kVantHelper, "HmiGfx::CVantHelper::GetNameFromId",
                                "ValidateSystemSource()", "CCfString()");
    return CCfString();
  }
  CCfVariant input;
  if (ref.Get() != nullptr) {
    CFVARIANT* slot = input.Receive();
    slot->refVal = ref.Detach();
    slot->vt = CF_VT_REF;
  }
  CCfVariant name = ResolveOne(&ISystemSource::ResolveIds, kind, input, CF_VT_STRING);
  if (input.Type() == CF_VT_REF) ref.Slot() = input.Detach().refVal;
  if (name.Type() != CF_VT_STRING) return CCfString();
  return CCfString::TakeFrom(std::move(name));
}

// Runs without the lock; the caller has made sure the plug-in is held. input goes into the
// request and comes back when the plug-in has let the request go, as it should; were the
// plug-in to keep it, input gets a copy and the request keeps its own.
CCfVariant CVantHelper::ResolveOne(ResolveOperation operation, std::uint32_t kind, CCfVariant& input,
                                   CFVARTYPE targetType) {
  const auto request = CCfPtr<CfInternal::CCfArrayInterfaceImplVariant>::Adopt(CreateArrayVariantOf(std::move(input)));
  CCfVariant value;
  if (!request) return value;

  CCfPtr<ICfArrayVariant> answer;
  const CFRESULT result = (systemSource_.get()->*operation)(kind, request.get(), answer.OutPtr());
  if (request->AddRef() == 2) {
    input = request->TakeLast(0);
  } else {
    const CFVARIANT* kept = nullptr;
    if (CF_SUCCEEDED(request->GetAtPtr(0, &kept))) input = CCfVariant(*kept);
  }
  request->Release();
  if (CF_FAILED(result) || !answer) return value;
  answer->GetAt(0, value.Receive());  // a failed GetAt leaves the variant empty
  if (value.Type() == CF_VT_EMPTY || value.Type() == targetType) return value;
  if (CF_FAILED(value.ChangeType(targetType))) return CCfVariant();
  return value;
}

CFRESULT CVantHelper::GetRefsFromSRefArray(std::uint32_t kind, const CFVARIANT* items, RefList& refs,
                                           UnresolvedNamesMap& unresolved, NamesMap& names, bool systemNames) {
  return AddItems(kind, items, refs, unresolved, names, systemNames, ItemRefs::kCopy);
}

// The caller has checked the items (IsSrefItems) before: the check is not made twice.
CFRESULT CVantHelper::TakeRefsFromSRefArray(std::uint32_t kind, const CFVARIANT& ownItems, RefList& refs,
                                            UnresolvedNamesMap& unresolved, NamesMap& names, bool systemNames) {
  return AddCheckedItems(kind, ownItems, refs, unresolved, names, systemNames, ItemRefs::kTake);
}

CCfREF CVantHelper::ItemRef(SREF item, ItemRefs use) {
  if (use == ItemRefs::kCopy) return CCfREF(item->ref);
  CCfREF taken;
  taken.Slot() = std::exchange(item->ref, nullptr);
  return taken;
}

CCfString CVantHelper::ItemName(SREF item, ItemRefs use) {
  if (use == ItemRefs::kCopy) return CCfString::FromCFSTR(item->name);
  return CCfString::Adopt(std::exchange(item->name, nullptr));
}

CFRESULT CVantHelper::AddItems(std::uint32_t kind, const CFVARIANT* items, RefList& refs,
                               UnresolvedNamesMap& unresolved, NamesMap& names, bool systemNames, ItemRefs use) {
  if (items == nullptr || !IsSrefItems(*items)) return CF_R_INVALID_ARGUMENTS;
  return AddCheckedItems(kind, *items, refs, unresolved, names, systemNames, use);
}

CFRESULT CVantHelper::AddCheckedItems(std::uint32_t kind, const CFVARIANT& items, RefList& refs,
                                      UnresolvedNamesMap& unresolved, NamesMap& names, bool systemNames,
                                      ItemRefs use) {
  if (items.vt == CF_VT_SREF) return AddSingleItem(kind, items.srefVal, refs, unresolved, names, systemNames, use);
  return AddArrayItems(kind, items.parray, refs, unresolved, names, systemNames, use);
}

// A single name is looked up at once through the plug-in.
CFRESULT CVantHelper::AddSingleItem(std::uint32_t kind, SREF item, RefList& refs, UnresolvedNamesMap& unresolved,
                                    NamesMap& names, bool systemNames, ItemRefs use) {
  if (item == nullptr) return CF_R_INVALID_ARGUMENTS;
  if (item->ref != nullptr) {
    AddReferenceItem(kind, ItemRef(item, use), refs, unresolved, names);
    return CF_S_OK;
  }
  if (item->name == nullptr) return CF_R_INVALID_ARGUMENTS;
  const CCfString name = PrepareName(ItemName(item, use), systemNames);
  const CCfREF ref = GetIdFromName(kind, name);
  refs.push_back(ref);
  AddToMaps(ref, name, unresolved, names);
  return CF_S_OK;
}

// items is a one-dimensional array of SREF (IsSrefItems); its storage holds the elements
// from its lower bound to its upper bound. References are taken in array order; the names
// are collected and looked up afterwards in one request to the name service. An element
// with neither is skipped.
CFRESULT CVantHelper::AddArrayItems(std::uint32_t kind, CFSAFEARRAY* items, RefList& refs,
                                    UnresolvedNamesMap& unresolved, NamesMap& names, bool systemNames, ItemRefs use) {
  std::uint32_t count = 0;
  CfSafeArrayGetElementCount(items, &count);
  void* data = nullptr;
  CFRESULT result = CfSafeArrayAccessData(items, &data);
  if (data == nullptr) return result;

  const auto* elements = static_cast<const SREF*>(data);
  std::vector<CCfString> pending;
  const std::size_t firstReference = refs.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    const SREF item = elements[i];
    if (item == nullptr) continue;
    if (item->ref != nullptr) {
      refs.push_back(ItemRef(item, use));
      result = CF_S_OK;
    } else if (item->name != nullptr) {
      pending.push_back(PrepareName(ItemName(item, use), systemNames));
      result = CF_S_OK;
    }
  }
  CfSafeArrayUnaccessData(items);

  NameReferences(kind, refs, firstReference, unresolved, names);
  // What the name service does with the names does not change the result.
  if (!pending.empty()) LookUpPendingNames(pending, refs, unresolved, names);
  return result;
}

// The names of refs[first...] in one request to the plug-in, element i of its answer the name
// of reference i; a reference it gives no name for is recorded with an empty one. Without the
// plug-in each reference is looked up (and its failure reported) on its own.
void CVantHelper::NameReferences(std::uint32_t kind, RefList& refs, std::size_t first,
                                 UnresolvedNamesMap& unresolved, NamesMap& names) {
  if (first == refs.size()) return;
  if (!ValidateSystemSource() || refs.size() - first == 1) {
    for (std::size_t i = first; i < refs.size(); ++i) AddToMaps(refs[i], NameOf(kind, refs[i]), unresolved, names);
    return;
  }
  std::vector<CCfVariant> ids;
  ids.reserve(refs.size() - first);
  for (std::size_t i = first; i < refs.size(); ++i) ids.emplace_back(refs[i]);
  CCfPtr<ICfArrayVariant> request;
  CreateArrayVariant(std::move(ids), request.OutPtr());
  CCfPtr<ICfArrayVariant> answer;
  if (request && CF_FAILED(systemSource_->ResolveIds(kind, request.get(), answer.OutPtr()))) answer.Release();
  for (std::size_t i = first; i < refs.size(); ++i) {
    CCfVariant name;
    if (answer) answer->GetAt(static_cast<std::uint32_t>(i - first), name.Receive());
    if (name.Type() != CF_VT_EMPTY && name.Type() != CF_VT_STRING && CF_FAILED(name.ChangeType(CF_VT_STRING))) {
      name = CCfVariant();
    }
    AddToMaps(refs[i], name.Type() == CF_VT_STRING ? CCfString::TakeFrom(std::move(name)) : CCfString(), unresolved,
              names);
  }
}

void CVantHelper::AddReferenceItem(std::uint32_t kind, CCfREF ref, RefList& refs, UnresolvedNamesMap& unresolved,
                                   NamesMap& names) {
  const CCfString name = NameOf(kind, ref);
  AddToMaps(ref, name, unresolved, names);
  refs.push_back(std::move(ref));
}

// Blocks until the name service has answered. Every pending name that the answer does not
// give, whatever the reason (a service that is missing, refuses or times out, or one that
// leaves a name out), is recorded as unresolved with a null reference after the answered
// ones, in pending order; only the time-out is traced. A name the answer gives that was not
// asked for is not taken: the client did not name it.
void CVantHelper::LookUpPendingNames(const std::vector<CCfString>& pending, RefList& refs,
                                     UnresolvedNamesMap& unresolved, NamesMap& names) {
  std::vector<TextVar> pendingTexts;
  pendingTexts.reserve(pending.size());
  for (const CCfString& name : pending) pendingTexts.emplace_back(name.ToUtf8());
  // The pending names in text order, to find the ones an answered name stands for (a name
  // may be pending more than once) without a set of copies.
  std::vector<std::size_t> asked(pendingTexts.size());
  for (std::size_t i = 0; i < asked.size(); ++i) asked[i] = i;
  const auto byText = [&pendingTexts](std::size_t a, std::size_t b) { return pendingTexts[a] < pendingTexts[b]; };
  std::sort(asked.begin(), asked.end(), byText);
  std::vector<bool> answered(pendingTexts.size(), false);
  const CCfPtr<CNameIdReply> reply = AskNameService(pendingTexts);
  if (reply) {
    for (const auto& [name, identifier] : reply->NameMap()) {
      const auto first = std::lower_bound(asked.begin(), asked.end(), name,
                                          [&pendingTexts](std::size_t i, const TextVar& text) { return pendingTexts[i] < text; });
      if (first == asked.end() || name < pendingTexts[*first]) continue;
      CCfREF ref;
      CVantToolkit::HmiRef2CfRef(identifier, ref.Slot());
      // The answered name is the asked one, byte for byte: its text is taken from the
      // asked name instead of being converted back from the answer.
      AddToMaps(ref, pending[*first], unresolved, names);
      refs.push_back(std::move(ref));
      for (auto it = first; it != asked.end() && !(name < pendingTexts[*it]); ++it) answered[*it] = true;
    }
  }
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (answered[i]) continue;
    AddToMaps(CCfREF(), pending[i], unresolved, names);
    refs.emplace_back();
  }
}

// The answered reply, or none when the service is missing, refuses or does not answer.
CCfPtr<CNameIdReply> CVantHelper::AskNameService(const std::vector<TextVar>& names) {
  Hmi::IHmiUnknown* unknown = nullptr;
  const std::uint32_t found = CHmiRuntime::GetInterface(Hmi::IID_IName, &unknown);
  const auto service = CCfPtr<Hmi::IHmiUnknown>::Adopt(unknown);
  if (RuntimeFailed(found) || !service) return {};
  auto* nameService = static_cast<Hmi::IName*>(service.get());

  DynVar nameList;
  DynVar kindList;
  for (const TextVar& name : names) {
    nameList.append(name);
    kindList.append(UIntegerVar(kNameServiceKind));
  }
  CCfPtr<CNameIdReply> reply(NewObject<CNameIdReply>());
  if (!reply) return {};
  if (RuntimeFailed(nameService->LookupIdsByName(nameList, kindList, reply.get()))) return {};
  if (NorvWaitForSingleEvent(reply->Event(), WaitLimitMs()) == NORV_WAIT_TIMEOUT) {
    Tracing::WriteLevel(Tracing::kLevelTimeout, "%1 : timeout reading connections",
                        Tracing::Arg::Text("HmiGfx::CVantHelper::GetRefsFromSRefArray"));
    return {};
  }
  NorvResetEvent(reply->Event());
  return reply;
}

// A system designation is an SREF or an array of them; any other value that is no array
// designates none. An array designates by what it holds, whatever its type bits claim. A
// designation that names no system adds no id: the id 0 would select every system.
CFRESULT CVantHelper::GfxSystemIds2HmiSystemIdArray(const CFVARIANT& systems, DynVar& hostList,
                                                   UnresolvedNamesMap& unresolved, std::uint32_t& unknown) {
  if (systems.vt == CF_VT_EMPTY) return CF_S_OK;
  if ((systems.vt & CF_VT_SAFEARRAY) == 0 && (systems.vt & CF_VT_SREF) != CF_VT_SREF) return CF_S_OK;

  RefList refs;
  NamesMap names;
  const CFRESULT result = GetRefsFromSRefArray(kSystemKind, &systems, refs, unresolved, names, true);
  if (CF_FAILED(result)) {
    Tracing::ReportPrecondition(TraceUnit::kVantHelper, "HmiGfx::CVantHelper::GfxSystemIds2HmiSystemIdArray",
                                "CF_SUCCEEDED(result)", "result");
    return result;
  }
  for (const CCfREF& ref : refs) {
    if (ref.IsNull() || ref.Part(0) == 0) {
      ++unknown;
    } else {
      hostList.append(UIntegerVar(ref.Part(0)));
    }
  }
  return CF_S_OK;
}

void CVantHelper::AddToMaps(const CCfREF& ref, const CCfString& name, UnresolvedNamesMap& unresolved,
                            NamesMap& names) {
  if (!name.IsEmpty() && ref.IsNull()) unresolved.insert_or_assign(name, ref);
  if (!ref.IsNull()) names.insert_or_assign(ref, name);
}

}  // namespace HmiGfx
