/*
 * Carries out one verb at a time against the connection source and reports what comes of it. Verbs
 * that expect a reply share one path: PrepareTimeOut arms a requested time-out, Request makes the
 * call and waits in AwaitEnd, and Finish prints and records the outcome. A subscription instead
 * stays open between verbs, and its notifications arrive through a sink that may outlive the
 * session. The outcome is kept in last_ for Expect, and failures reported by the module go to
 * requestFailure_, apart from the bool and *error of each verb.
 */
#include "tools/vcs_host/host_session.h"

#include <algorithm>

#include "platform/foundation/foundation_control.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "platform/trace/trace_control.h"
#include "tools/vcs_host/argument_check_calls.h"
#include "tools/vcs_host/change_line.h"
#include "tools/vcs_host/framework_values.h"
#include "tools/vcs_host/plant_view.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/runtime_journal_view.h"
#include "tools/vcs_host/verb_catalog.h"

namespace vcs_host {

namespace {

// An item without a REF counts as a name, so one such item among several REFs is enough. An empty
// list has no names.
bool HasNames(const std::vector<ItemText>& items) {
  return std::any_of(items.begin(), items.end(), [](const ItemText& item) { return !item.ref; });
}

// The module asks the name service first for names given in an array.
std::vector<sim::Operation> WaitsFor(const std::vector<ItemText>& items, std::vector<sim::Operation> waits) {
  // The list is in the order in which the module waits. Reading the status of one named connection
  // gives LookupIdsByName, ReadStatus; with REFs alone it is just ReadStatus.
  if (HasNames(items)) waits.insert(waits.begin(), sim::Operation::LookupIdsByName);
  return waits;
}


// Operations whose answer the module waits for (the others answer in the call).
bool AnswersLater(sim::Operation operation) {
  // Fault uses this to turn down "never" for operations where no wait exists that could time out.
  return !IsServiceLookup(operation) && operation != sim::Operation::SubscriptionAdd &&
         operation != sim::Operation::SubscriptionRemove && operation != sim::Operation::SubscriptionEnd;
}

// The one form of every time-out the host reports.
std::string TimedOut(const std::string& what, std::chrono::milliseconds limit, const std::string& waitingFor) {
  return what + ": timed out after " + std::to_string(limit.count()) + " ms waiting for " + waitingFor;
}

// Longest pause between two looks at stopWaiting, in AwaitEnd as well as in Wait; it bounds how
// late an interrupt is noticed.
constexpr std::chrono::milliseconds kStopPollPeriod{50};
// Where a person may stop waiting, the host says after this long that it still waits.
constexpr std::chrono::milliseconds kStillWaitingAfter{500};

bool IsFailure(std::uint32_t code) { return CF_FAILED(code); }

// A request that succeeded as a whole may carry failures in its rows (a name not found, an
// unknown parameter key): the first of them, named by its name or else its REF.
std::optional<HostSession::Failure> FailedRow(const Completion& completion) {
  // Rows without a code, or with a success code, are passed over. A failed row with an empty name
  // is reported by its REF, and one with neither as "(no name)".
  for (const CompletionRow& row : completion.rows) {
    if (!row.code || !IsFailure(*row.code)) continue;
    const std::string name = row.name && !row.name->empty() ? *row.name : row.ref ? RefText(*row.ref) : "(no name)";
    return HostSession::Failure{*row.code, name};
  }
  return std::nullopt;
}

std::string FaultDescription(const FaultRequest& request) {
  // The text is built from the converted fault, not from the request, so it shows the defaults
  // that ToSimFault filled in, such as the code when none was given.
  const sim::Fault fault = ToSimFault(request);
  const std::string parts = std::to_string(fault.parts) + " parts";
  switch (fault.kind) {
    case sim::Fault::Kind::kInterfaceMissing: return "hand out no service (" + CodeWithName(fault.code) + ")";
    case sim::Fault::Kind::kInterfaceNull: return "hand out a null service";
    case sim::Fault::Kind::kRefuse: return "refuse the call with " + CodeWithName(fault.code);
    case sim::Fault::Kind::kFailResult: return "answer with the failure " + CodeWithName(fault.code);
    case sim::Fault::Kind::kNullList: return "answer without a list";
    case sim::Fault::Kind::kNeverAnswer: return "never answer (the module's wait times out)";
    case sim::Fault::Kind::kLate: return "answer after " + std::to_string(fault.delay.count()) + " ms";
    case sim::Fault::Kind::kParts: return "answer in " + parts;
    case sim::Fault::Kind::kPartsFromThreads: return "answer in " + parts + ", each from another thread";
    case sim::Fault::Kind::kAnnounceMore: return "answer in " + parts + ", each list claiming more entries than it holds";
    case sim::Fault::Kind::kAnnounceFewer: return "answer in " + parts + ", each list claiming fewer entries than it holds";
  }
  return "misbehave";
}

}  // namespace

// The constructing thread is remembered as the caller and handed to each callback, so the session
// should be created on the thread that runs the verbs.
HostSession::HostSession(HmiGfx::IConnectionSource* source, HostOutput& output, Options options)
    : source_(source), output_(output), options_(options), caller_(std::this_thread::get_id()) {}

HostSession::~HostSession() {
  // Unsubscribing comes before the release, while the pointer is still valid. The result is
  // ignored because no verb is left to report it to.
  if (subscription_ != nullptr) subscription_->Unsubscribe();
  EndSubscription();
  // The host's references on requests it stopped waiting for; one the module still holds
  // lives on with the module's references.
  for (const Unfinished& request : unfinished_) request.release();
}

// Gives the output and the inbox the same number, so that events and completions of one request
// can be matched in JSON. The script line is taken now, as a late completion still belongs to it.
RequestInbox::Tag HostSession::BeginRequest() {
  const RequestInbox::Tag tag{++requests_, output_.Line()};
  output_.SetRequest(tag.request);
  return tag;
}

// One reference is the host's own. A count above one means that the module still holds the
// callback of a request the host gave up on.
bool HostSession::Stuck() const {
  return std::any_of(unfinished_.begin(), unfinished_.end(),
                     [](const Unfinished& request) { return request.references() > 1; });
}

// Waits until done() holds and returns an empty string, or returns the reason why it stopped: the
// completion limit or an interrupt. Without a stopWaiting function it waits in one go; with one it
// wakes at short intervals.
std::string HostSession::AwaitEnd(RequestInbox& inbox, const std::function<bool()>& done,
                                  const std::string& operation) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + options_.completionLimit;
  bool said = false;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return TimedOut(operation, options_.completionLimit, "the module to end the request");
    // Rounding up matters near the deadline: 0.4 ms left becomes a wait of 1 ms, where rounding
    // down would give 0 and make the loop spin.
    auto slice = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    if (options_.stopWaiting) slice = std::min(slice, kStopPollPeriod);
    // Completion is tested before the interrupt, so a request that ends in the same interval
    // counts as ended.
    if (inbox.WaitUntil(done, slice)) return "";
    if (options_.stopWaiting && !said && Clock::now() - start >= kStillWaitingAfter) {
      // The flag limits the message to once per request, although the loop comes by here every 50
      // ms.
      said = true;
      output_.Text(operation + ": still waiting for the module (Ctrl-C stops waiting)");
    }
    if (options_.stopWaiting && options_.stopWaiting()) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      return operation + ": stopped waiting after " + std::to_string(waited.count()) +
             " ms (interrupted); the module still works on the request, and what it answers is printed when it comes";
    }
  }
}

// Makes one call with a fresh callback and waits for its end, which is told by the reference
// count: when only the host's reference is left, the module can send nothing more. Waiting for a
// first completion would not do, as an answer may come in several or in none. Returns false with
// *error only when the wait was given up; a failure code from the module still returns true.
template <class Callback, class Call>
bool HostSession::Request(const std::string& operation, Call call, std::string* error, Asked asked) {
  // The mark is set before the call, so that the journal verb shows the runtime calls of this
  // request from the first one on.
  requestMark_ = JournalMark();
  auto inbox = std::make_shared<RequestInbox>(nullptr, true, BeginRequest());
  Callback* callback = new Callback(inbox, operation, caller_);
  const CFRESULT returned = call(callback);
  const std::string problem = AwaitEnd(*inbox, [callback] { return callback->References() == 1; }, operation);
  if (problem.empty()) {
    // The inbox is a shared pointer held here as well, so its completions can still be read after
    // the callback is released.
    callback->Release();
    Finish(operation, returned, inbox->Completions(), asked, true);
    return true;
  }
  // What still comes is printed as it comes; the host keeps its reference until the end.
  HostOutput& output = output_;
  // The host's own reference is taken off: a count of 3 is reported as 2 held by the module.
  // Counted before Finish, so it describes the moment when waiting stopped.
  const std::uint32_t held = callback->References() - 1;
  // Completions received so far are reported now, and later ones go to the handler. The handler
  // captures the output rather than the session, since it may run after the session is gone.
  Finish(operation, returned, inbox->HandLateArrivals([&output](const Completion& late) { output.Completion(late); }),
         asked, false);
  // The two lambdas hide the callback's type, so one list can hold unfinished requests of every
  // kind. The destructor calls release once for each.
  unfinished_.push_back({[callback] { return callback->References(); }, [callback] { callback->Release(); }});
  *error = problem + " (the module holds " + std::to_string(held) + " reference(s) on the callback)";
  return false;
}

// Prints and records one request, whether it ended or was given up. The armed time-out is settled
// first, so that its hook cannot reach a later wait.
void HostSession::Finish(const std::string& operation, std::uint32_t returned,
                         const std::vector<Completion>& completions, Asked asked, bool ended) {
  SettleTimeOut();
  // In text mode a call that returned 0 is not worth a line, because its completions tell the
  // rest. JSON readers get the result every time unless the request is quiet.
  if (!quiet_ && (returned != 0 || output_.Json())) output_.CallResult(operation, returned);
  for (const Completion& completion : completions) {
    if (!quiet_) output_.Completion(completion);
  }
  // This applies to ended requests only: one that was given up may still answer, and a refused
  // call has its code printed above.
  if (ended && returned == 0 && completions.empty()) {
    output_.Note(operation + ": the module ended the request without a callback");
  }
  last_ = Outcome{operation, returned, completions};
  // The last completion decides, unless the call itself failed or nothing came. A call that
  // returned 0 and then completed with a failure code therefore counts as failed with that code.
  const std::uint32_t final = IsFailure(returned) || completions.empty() ? returned : completions.back().resultCode;
  if (IsFailure(final)) {
    requestFailure_ = Failure{final, {}};
  } else if (!completions.empty()) {
    // Rows are looked at only when the request succeeded as a whole; otherwise the overall code is
    // the failure to report.
    requestFailure_ = FailedRow(completions.back());
  }
  // A count of 0 means that the verb has no expected number of rows. With 3 items asked for and 1
  // row in the last completion, the note reads "3 item(s) asked for, 1 row came back".
  if (asked.items > 0 && !completions.empty() && completions.back().rows.size() < asked.items) {
    const std::size_t rows = completions.back().rows.size();
    output_.Text("note: " + std::to_string(asked.items) + " item(s) asked for, " + std::to_string(rows) +
                 (rows == 1 ? " row" : " rows") + " came back");
  }
  NoteFaultsPlayed();
}

// Tells which faults took effect, judged by the journal: an operation called since the fault's
// mark has played it. A fault whose operation was not called stays in the map for a later request.
void HostSession::NoteFaultsPlayed() {
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (!CalledSince(it->first, it->second.mark)) {
      ++it;
      continue;
    }
    output_.Text("note: the runtime played the fault set for " + OperationWord(it->first) + " (" +
                 it->second.description + ")");
    // Moving the mark makes a sticky fault report again only after a further call. Other faults
    // are erased, and erase returns the next iterator, so the loop goes on without touching the
    // removed entry.
    it->second.mark = JournalMark();
    it = it->second.sticky ? std::next(it) : scheduled_.erase(it);
  }
}

// Lists the named systems that the simulated plant does not know, or returns an empty string.
// Items given as REFs are not checked.
std::string HostSession::UnknownSystems(const Verb& verb) const {
  std::string unknown;
  for (const ItemText& item : verb.items) {
    // A system goes by its name or its system-source name "NAME::".
    const bool sourceName = item.name.size() > 2 && item.name.compare(item.name.size() - 2, 2, "::") == 0;
    const std::string name = sourceName ? item.name.substr(0, item.name.size() - 2) : item.name;
    if (!item.ref && !sim::SimRuntime::Instance().SystemIdOf(name)) {
      unknown += (unknown.empty() ? "\"" : ", \"") + item.name + "\"";
    }
  }
  return unknown.empty() ? "" : "find: the plant has no system " + unknown + ", so there are no rows for it";
}

// Returns false when a verb could not be carried out or an expectation was not met. A failure code
// from the module normally leaves the result true and is found in requestFailure_, which is
// cleared here so that it speaks of this verb alone.
bool HostSession::Execute(const Verb& verb, std::string* error) {
  requestFailure_.reset();
  // The two expect verbs leave the mark alone, so several of them in a row can examine the
  // notifications of the same action.
  if (verb.kind != VerbKind::kExpect && verb.kind != VerbKind::kExpectNotification) actionMark_ = log_->Size();
  switch (verb.kind) {
    case VerbKind::kRead: return Read(verb, error);
    case VerbKind::kFind: return Find(verb, error);
    case VerbKind::kStatus: return Status(verb, error);
    case VerbKind::kSetStatus: return SetStatus(verb, error);
    case VerbKind::kEnable:
    case VerbKind::kDisable: return Mode(verb, error);
    case VerbKind::kAddress: return Address(verb, error);
    case VerbKind::kParams: return Params(verb, error);
    case VerbKind::kSubscribe: return Subscribe(verb, error);
    case VerbKind::kWatch: return Watch(verb, error);
    case VerbKind::kAdd:
    case VerbKind::kRemove: return ChangeSubscription(verb, error);
    case VerbKind::kUnsubscribe: return Unsubscribe(error);
    case VerbKind::kPlant: output_.Event(PlantView()); return true;
    case VerbKind::kFault: return Fault(verb, error);
    case VerbKind::kTrace: return Trace(verb, error);
    case VerbKind::kWait: return Wait(verb, error);
    case VerbKind::kCheck: return Check(verb, error);
    case VerbKind::kExpect: return Expect(verb, error);
    case VerbKind::kExpectNotification: return ExpectNotification(verb, error);
    case VerbKind::kHelp: output_.Event({{"event", "help"}, {"text", HelpText(verb.text)}}); return true;
    // Counts from the mark of the last request, so plant, help or wait in between do not change
    // what is shown.
    case VerbKind::kJournal: output_.Event(JournalEvent(CallsSince(requestMark_))); return true;
    case VerbKind::kStats:
      output_.Event(StatsEvent(sim::SimRuntime::Instance().Journal(), sim::SimRuntime::Instance().JournalDropped()));
      return true;
    // Only sets a flag; the verb itself ends nothing, and a running subscription stays until the
    // destructor.
    case VerbKind::kQuit: quit_ = true; return true;
  }
  return true;
}

// Arms the module's next wait to time out if a "never" fault is pending for one of the operations
// in waits. The hook counts waits and knows no operations, so the faulted one must be the first
// wait. Items may be rewritten, so callers build their arrays afterwards.
bool HostSession::PrepareTimeOut(std::vector<sim::Operation> waits, std::vector<ItemText>* items,
                                 std::string* error) {
  const auto faulted = std::find_if(waits.begin(), waits.end(),
                                    [this](sim::Operation operation) { return pendingTimeOuts_.count(operation) != 0; });
  if (faulted == waits.end()) return true;
  const sim::Operation operation = *faulted;
  // Only a leading name lookup can be avoided, and only when the caller lets its items be changed.
  // For find, which passes null, a time-out armed for ReadDetails is turned down because
  // ReadObjects is waited for first.
  if (faulted != waits.begin() && (waits.front() != sim::Operation::LookupIdsByName || items == nullptr)) {
    *error = "the module waits for " + OperationWord(waits.front()) + " before " + OperationWord(operation) +
             " here, so the time-out armed for " + OperationWord(operation) + " cannot be shown with this verb";
    return false;
  }
  if (faulted != waits.begin()) {
    // The name lookup would be the first wait: give the connections as REFs instead.
    for (ItemText& item : *items) {
      if (item.ref) continue;
      const std::optional<PerixIdentifierVar> identifier = sim::SimRuntime::Instance().IdentifierOf(item.name);
      if (!identifier) {
        *error = "\"" + item.name + "\" is not in the plant; a time-out is shown for known connections only";
        return false;
      }
      // The item now has a REF and no name, so the module has nothing left to look up and goes
      // straight to the faulted operation.
      item = ItemText{identifier->parts(), {}};
    }
    output_.Note("(names given as REFs, so that the module's first wait is the one that times out)");
  }
  // Taken off the pending set, since a time-out is played once. The journal mark lets
  // SettleTimeOut see whether the operation was reached and put it back if not.
  pendingTimeOuts_.erase(operation);
  armed_ = Armed{operation, JournalMark()};
  norv_standin::TimeOutNextWaits(1);
  return true;
}

// Must follow each call that PrepareTimeOut prepared. Clearing the hook keeps an unused time-out
// from striking the wait of an unrelated request.
void HostSession::SettleTimeOut() {
  if (!armed_) return;
  norv_standin::ClearWaitHooks();
  if (!CalledSince(armed_->operation, armed_->mark)) {
    // The module did not get as far as the runtime call: the fault waits for the next one.
    pendingTimeOuts_.insert(armed_->operation);
    output_.Note("(the module did not call " + OperationWord(armed_->operation) + "; the time-out stays armed)");
  }
  armed_.reset();
}

bool HostSession::Read(const Verb& verb, std::string* error) {
  // A copy, because PrepareTimeOut may replace names with REFs and the verb is const.
  std::vector<ItemText> items = verb.items;
  if (!PrepareTimeOut(WaitsFor(items, {sim::Operation::ReadDetails}), &items, error)) return false;
  const OwnedVariant array = MakeSrefArray(items);
  return Request<ReadReplyCallback>(
      "read", [&](ReadReplyCallback* reply) { return source_->ReadConnections(array.get(), reply); }, error,
      Asked{items.size()});
}

bool HostSession::Find(const Verb& verb, std::string* error) {
  // Only several systems go as an array, whose names the module looks up first.
  const std::vector<sim::Operation> reads = {sim::Operation::ReadObjects, sim::Operation::ReadDetails};
  // Passing null for the items keeps system names as typed: the replacement in PrepareTimeOut
  // resolves connections, not systems.
  if (!PrepareTimeOut(verb.items.size() > 1 ? WaitsFor(verb.items, reads) : reads, nullptr, error)) return false;
  // One system goes as a single SREF, several as an array of them; none: all systems.
  OwnedVariant systems = verb.items.size() > 1 ? MakeSrefArray(verb.items) : OwnedVariant();
  if (verb.items.size() == 1) {
    const OwnedSref system(verb.items.front());
    // The type is set only once the copy has succeeded. Otherwise the variant stays empty and its
    // destructor has no SREF to clear.
    if (CF_SUCCEEDED(CfCopySREF(system.get(), &systems.get().srefVal))) systems.get().vt = CF_VT_SREF;
  }
  const OwnedString pattern(verb.pattern);
  // The request is made all the same: it shows that an unknown system selects nothing.
  const std::string unknown = UnknownSystems(verb);
  if (!Request<ReadReplyCallback>(
          "find",
          [&](ReadReplyCallback* reply) { return source_->ReadConnections(systems.get(), pattern.get(), reply); },
          error)) {
    return false;
  }
  *error = unknown;
  // Rows for the known systems have been printed by now; the verb still fails if any system is
  // unknown.
  return unknown.empty();
}

// Reads the connections that match a pattern without printing the call or its rows; the caller
// finds them in last_. An empty system selects all systems. No time-out is armed here, so a
// pending one is kept for the verb itself.
bool HostSession::ReadPattern(const std::string& operation, const ConnectionPattern& pattern, std::string* error) {
  OwnedVariant systems;
  if (!pattern.system.empty()) {
    const OwnedSref system(ItemText{std::nullopt, pattern.system});
    if (CF_SUCCEEDED(CfCopySREF(system.get(), &systems.get().srefVal))) systems.get().vt = CF_VT_SREF;
  }
  const OwnedString names(pattern.names);
  // Finish reads this flag, so it must be set before the request and cleared after it on both
  // outcomes, or later verbs would print nothing.
  quiet_ = true;
  const bool ended = Request<ReadReplyCallback>(
      operation, [&](ReadReplyCallback* reply) { return source_->ReadConnections(systems.get(), names.get(), reply); },
      error);
  quiet_ = false;
  return ended;
}

bool HostSession::Status(const Verb& verb, std::string* error) {
  std::vector<ItemText> items = verb.items;
  if (!PrepareTimeOut(WaitsFor(items, {sim::Operation::ReadStatus}), &items, error)) return false;
  const OwnedVariant array = MakeSrefArray(items);
  return Request<StatusReplyCallback>(
      "status", [&](StatusReplyCallback* reply) { return source_->GetConnectionStatus(array.get(), reply); }, error,
      Asked{items.size()});
}

// Serves both enable and disable. The word typed names the operation in the output, and the mode
// passed on is 1 or 0. No item count is given, so missing rows cause no note.
bool HostSession::Mode(const Verb& verb, std::string* error) {
  const bool enable = verb.kind == VerbKind::kEnable;
  std::vector<ItemText> items = verb.items;
  const sim::Operation operation = enable ? sim::Operation::Enable : sim::Operation::Disable;
  if (!PrepareTimeOut(WaitsFor(items, {operation}), &items, error)) return false;
  const OwnedVariant array = MakeSrefArray(items);
  return Request<ModeReplyCallback>(
      verb.word,
      [&](ModeReplyCallback* reply) { return source_->SetConnectionMode(array.get(), enable ? 1 : 0, reply); },
      error);
}

bool HostSession::Address(const Verb& verb, std::string* error) {
  if (!PrepareTimeOut({sim::Operation::WriteAddress}, nullptr, error)) return false;
  // A change goes to exactly one connection, passed as a single SREF. The verb must hold at least
  // one item, as front() on an empty list is undefined.
  const OwnedSref connection(verb.items.front());
  const OwnedString address(verb.text);
  return Request<ChangeReplyCallback>(
      "address",
      [&](ChangeReplyCallback* reply) { return source_->SetAddress(connection.get(), address.get(), reply); }, error);
}

bool HostSession::Params(const Verb& verb, std::string* error) {
  if (!PrepareTimeOut({sim::Operation::WriteParameters}, nullptr, error)) return false;
  const OwnedSref connection(verb.items.front());
  // Both arrays stay alive until Request returns, which covers the call itself.
  const ParameterArrays arrays = MakeParameterArrays(verb.parameters);
  return Request<ChangeReplyCallback>(
      "params",
      [&](ChangeReplyCallback* reply) {
        return source_->ChangeConnParameters(connection.get(), arrays.keys.get(), arrays.values.get(), reply);
      },
      error);
}

bool HostSession::Subscribe(const Verb& verb, std::string* error) {
  if (subscription_ != nullptr) {
    *error = "subscribe: a subscription is running; add, remove or unsubscribe first";
    return false;
  }
  std::vector<ItemText> items = verb.items;
  if (!ExpandPatterns(verb, &items, nullptr, error) || !PrepareSubscribe(&items, error)) return false;
  // Taken before the subscription opens, so that notifications arriving during the call count
  // towards the limits given to Listen.
  const std::size_t first = log_->Size();
  OpenSubscription("subscribe", items, true);
  if (subscription_ != nullptr) output_.Note("subscribe: notifications follow as they come");
  // Without a subscription there is nothing to listen to. The refusal has been printed and stored
  // in requestFailure_, so the verb itself returns true.
  if (subscription_ == nullptr || !verb.limits.Any()) return true;
  return Listen("subscribe", verb.limits, first, error);
}

bool HostSession::PrepareSubscribe(std::vector<ItemText>* items, std::string* error) {
  return PrepareTimeOut(WaitsFor(*items, {sim::Operation::SubscribeTags}), items, error);
}

// Opens the subscription and keeps one host reference each on it and on its callback. It
// overwrites both pointers, so an earlier subscription must have been ended. With print false,
// just a nonzero result of the call is shown.
void HostSession::OpenSubscription(const std::string& operation, const std::vector<ItemText>& items, bool print) {
  const OwnedVariant array = MakeSrefArray(items);
  // Notifications are recorded and (when print) printed as they come; those that arrive
  // during the call are its outcome. The output outlives the session and the subscription
  // (the runtime drops it at the end); the log is shared with the sink.
  HostOutput& output = output_;
  const bool lines = options_.changeLines;
  auto inbox = std::make_shared<RequestInbox>(
      [&output, log = log_, print, lines](const Completion& completion) {
        // Recording comes first and does not depend on print, since limits and expectations read
        // the log even when nothing is shown.
        const NotificationLog::Entries changes = log->Record(completion);
        if (!print) return;
        if (!lines) {
          output.Completion(completion);
          return;
        }
        for (const StatusChange& change : changes) {
          if (output.Json()) {
            output.Event(ChangeJson(change));
          } else {
            output.Text(ChangeLine(change));
          }
        }
      },
      false, BeginRequest());
  notifications_ = new NotificationCallback(inbox, operation, caller_);
  requestMark_ = JournalMark();
  const CFRESULT returned = source_->Subscribe(array.get(), notifications_, &subscription_);
  // A subscription answers through notifications only: the call's result is all there is now.
  SettleTimeOut();
  if (print || returned != 0) output_.CallResult(operation, returned);
  last_ = Outcome{operation, returned, inbox->Completions()};
  if (IsFailure(returned)) requestFailure_ = Failure{returned, {}};
  NoteFaultsPlayed();
  // The call gave no subscription, so the host's reference on the callback is dropped here;
  // nothing else would do it before the next subscribe overwrites the pointer.
  if (subscription_ == nullptr) EndSubscription();
}

bool HostSession::ChangeSubscription(const Verb& verb, std::string* error) {
  if (subscription_ == nullptr) {
    *error = verb.word + ": no subscription is running";
    return false;
  }
  const bool add = verb.kind == VerbKind::kAdd;
  std::vector<ItemText> items = verb.items;
  if (!ExpandPatterns(verb, &items, nullptr, error)) return false;
  // The change itself brings no wait, so only a name lookup can time out. With REFs alone the list
  // is empty and nothing is armed.
  if (!PrepareTimeOut(WaitsFor(items, {}), &items, error)) return false;
  const OwnedVariant array = MakeSrefArray(items);
  requestMark_ = JournalMark();
  // Called for its effect on the output, which then stamps the call result with a new request
  // number. The tag is not needed, because notifications go to the inbox made at subscribe.
  BeginRequest();
  const CFRESULT returned = add ? subscription_->AddItems(array.get()) : subscription_->RemoveItems(array.get());
  SettleTimeOut();
  output_.CallResult(verb.word, returned);
  last_ = Outcome{verb.word, returned, {}};
  if (IsFailure(returned)) requestFailure_ = Failure{returned, {}};
  NoteFaultsPlayed();
  return true;
}

bool HostSession::Unsubscribe(std::string* error) {
  if (subscription_ == nullptr) {
    *error = "unsubscribe: no subscription is running";
    return false;
  }
  requestMark_ = JournalMark();
  BeginRequest();
  const CFRESULT returned = subscription_->Unsubscribe();
  output_.CallResult("unsubscribe", returned);
  last_ = Outcome{"unsubscribe", returned, {}};
  if (IsFailure(returned)) requestFailure_ = Failure{returned, {}};
  NoteFaultsPlayed();
  // The host lets go even if the call returned a failure, so a new subscribe is possible
  // afterwards.
  EndSubscription();
  return true;
}

// Drops the host's references and nulls both pointers, so a second call does nothing. It does not
// unsubscribe; callers with a running subscription do that first.
void HostSession::EndSubscription() {
  if (subscription_ != nullptr) subscription_->Release();
  subscription_ = nullptr;
  // The module keeps its own reference for as long as the runtime may still notify.
  if (notifications_ != nullptr) notifications_->Release();
  notifications_ = nullptr;
}

bool HostSession::Fault(const Verb& verb, std::string* error) {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  // Without a fault the verb resets everything: faults in the runtime, the wait hook, pending
  // time-outs and the notes still due. Leaving one out would let an old fault show up later.
  if (!verb.fault) {
    runtime.ClearFaults();
    norv_standin::ClearWaitHooks();
    pendingTimeOuts_.clear();
    scheduled_.clear();
    output_.Note("fault: the runtime behaves again");
    return true;
  }
  const FaultRequest& fault = *verb.fault;
  if (fault.word == FaultWord::kNever && fault.sticky) {
    *error = "fault: a time-out is shown once; \"never\" cannot be sticky";
    return false;
  }
  if (fault.word == FaultWord::kNever && !AnswersLater(fault.operation)) {
    *error = "fault: the module does not wait for " + OperationWord(fault.operation) + ", so it cannot time out";
    return false;
  }
  // The checks come before this line, so a request that is turned down leaves earlier faults as
  // they were.
  runtime.InjectFault(fault.operation, ToSimFault(fault));
  // A later fault for the same operation replaces the earlier one, a time-out among them.
  pendingTimeOuts_.erase(fault.operation);
  if (fault.word == FaultWord::kNever) pendingTimeOuts_.insert(fault.operation);
  // The mark is taken now, so calls made before the fault was set are not mistaken for calls that
  // played it.
  scheduled_[fault.operation] = Scheduled{JournalMark(), FaultDescription(fault), fault.sticky};
  output_.Note("fault: " + std::string(fault.sticky ? "every " : "the next ") + OperationWord(fault.operation) +
               " will " + FaultDescription(fault));
  return true;
}

bool HostSession::Trace(const Verb& verb, std::string* error) {
  if (verb.text == "off") {
    trace_standin::SetSettings(0);
    output_.Note("trace: off");
    return true;
  }
  std::string problem;
  // Any text other than "off" is taken as a trace configuration; if it is not accepted, the reason
  // goes into *error.
  if (!trace_standin::Configure(verb.text, &problem)) {
    *error = "trace: " + problem;
    return false;
  }
  output_.Note("trace: " + verb.text + " (on stderr)");
  return true;
}

// Sleeps for the time asked and then waits until the runtime is idle, so answers still under way
// are in before the next verb. The second wait has its own limit and comes on top of the first.
bool HostSession::Wait(const Verb& verb, std::string* error) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(verb.milliseconds);
  while (Clock::now() < end) {
    if (options_.stopWaiting && options_.stopWaiting()) {
      *error = "wait: stopped (interrupted)";
      return false;
    }
    // Sleeping in slices lets an interrupt through: a wait of 120 ms takes about 50, 50 and 20 ms.
    std::this_thread::sleep_for(std::min<Clock::duration>(kStopPollPeriod, end - Clock::now()));
  }
  if (sim::SimRuntime::Instance().WaitIdle(options_.completionLimit)) return true;
  *error = TimedOut("wait", options_.completionLimit, "the runtime to answer what it was asked");
  return false;
}

// Makes a deliberately malformed call and compares the code it returns with the one in the table.
// It succeeds when the call is refused in the expected way. The table needs an entry for each
// check, because the search result is used directly.
bool HostSession::Check(const Verb& verb, std::string* error) {
  const ArgumentCheck check = *verb.check;
  const ArgumentCheckCase& entry = *std::find_if(ArgumentCheckCases().begin(), ArgumentCheckCases().end(),
                                                 [check](const ArgumentCheckCase& c) { return c.check == check; });
  const std::string operation = "check " + entry.word;
  HmiGfx::IConnectionSource& source = *source_;
  std::uint32_t returned = 0;
  // Stores the call's result for the comparison below and passes it on, since Request does not
  // hand it back to its caller.
  auto keep = [&returned](CFRESULT result) { return returned = result; };
  bool done = false;
  switch (FamilyOf(check)) {
    case CheckFamily::kRead:
      done = Request<ReadReplyCallback>(
          operation, [&](ReadReplyCallback* reply) { return keep(MalformedRead(check, source, reply)); }, error);
      break;
    case CheckFamily::kStatus:
      // The malformed call gets no reply object, so only the host refers to this callback and the
      // wait ends at once. The mode check below works the same way.
      done = Request<StatusReplyCallback>(operation, [&](StatusReplyCallback*) { return keep(MalformedStatus(source)); },
                                          error);
      break;
    case CheckFamily::kMode:
      done = Request<ModeReplyCallback>(operation, [&](ModeReplyCallback*) { return keep(MalformedMode(source)); },
                                        error);
      break;
    case CheckFamily::kChange:
      done = Request<ChangeReplyCallback>(
          operation, [&](ChangeReplyCallback* reply) { return keep(MalformedChange(check, source, reply)); }, error);
      break;
    case CheckFamily::kSubscribe:
      done = Request<NotificationCallback>(
          operation, [&](NotificationCallback* sink) { return keep(MalformedSubscribe(check, source, sink)); }, error);
      break;
  }
  requestFailure_.reset();  // a refused call is what a check asks for
  if (!done) return false;
  output_.Note(operation + ": " + entry.description + "; " + CodeWithName(entry.expected) + " expected");
  if (returned == entry.expected) return true;
  *error = operation + ": the component returned " + CodeWithName(returned) + " where " + CodeWithName(entry.expected) +
           " was expected";
  return false;
}

// Compares the last recorded request with the expected code and, if given, the number of rows. It
// makes no call, so it can be repeated. When more than one thing is wrong, the first is reported.
bool HostSession::Expect(const Verb& verb, std::string* error) {
  const bool called = !last_.completions.empty() && CF_SUCCEEDED(last_.returned);
  // The last completion gives the code when the call succeeded and something came; otherwise the
  // call's own result does. For a subscribe that brought no notification during the call, that is
  // the result of the call.
  const std::uint32_t actual = called ? last_.completions.back().resultCode : last_.returned;
  std::string problem;
  if (last_.operation.empty()) {
    problem = "no request was made yet";
  } else if (actual != verb.expectedCode) {
    problem = "the last request (" + last_.operation + ") ended with " + CodeWithName(actual);
  } else if (verb.expectedRows && (!called || last_.completions.back().rows.size() != *verb.expectedRows)) {
    problem = "the last request (" + last_.operation + ") gave " +
              std::to_string(called ? last_.completions.back().rows.size() : 0) + " rows";
  }
  if (problem.empty()) return true;
  *error = "expect " + CodeWithName(verb.expectedCode) +
           (verb.expectedRows ? " rows=" + std::to_string(*verb.expectedRows) : std::string()) + ": " + problem;
  return false;
}

}  // namespace vcs_host
