// The session's side of what arrives through subscriptions: connections by pattern, listening
// within limits, the watch table, expectations on notifications, and status changes of the
// simulated plant that make notifications come.
#include <algorithm>

#include "platform/os/terminal.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "tools/vcs_host/change_line.h"
#include "tools/vcs_host/runtime_journal_view.h"
#include "tools/vcs_host/host_session.h"
#include "tools/vcs_host/property_labels.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/watch_screen.h"

namespace vcs_host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kStopPollPeriod{50};
constexpr std::size_t kArrivalsShown = 10;

// What arrived, for a failed expectation: the first few change lines.
std::string ArrivedText(const NotificationLog::Entries& entries) {
  if (entries.empty()) return "no notification arrived";
  std::string text = "what arrived: ";
  for (std::size_t i = 0; i < entries.size() && i < kArrivalsShown; ++i) {
    text += (i == 0 ? "" : "; ") + ChangeLine(entries[i]);
  }
  if (entries.size() > kArrivalsShown) text += "; and " + std::to_string(entries.size() - kArrivalsShown) + " more";
  return text;
}

std::optional<std::uint32_t> StatusProperty(const CompletionRow& row) {
  for (const auto& [key, value] : row.properties) {
    if (IsStatusProperty(key) && value.kind == FieldValue::Kind::kNumber) return value.number;
  }
  return std::nullopt;
}

}  // namespace

bool HostSession::ExpandPatterns(const Verb& verb, std::vector<ItemText>* items, std::vector<Matched>* matched,
                                 std::string* error) {
  for (const ConnectionPattern& pattern : verb.patterns) {
    const std::string text = PatternText(pattern);
    if (!pattern.system.empty() && !sim::SimRuntime::Instance().SystemIdOf(pattern.system)) {
      *error = verb.word + ": the plant has no system \"" + pattern.system + "\", so nothing matches " + text;
      return false;
    }
    if (!PrepareTimeOut({sim::Operation::ReadObjects, sim::Operation::ReadDetails}, nullptr, error)) return false;
    if (!ReadPattern(verb.word, pattern, error)) return false;
    if (const std::optional<Failure> failure = RequestFailure()) {
      *error = verb.word + ": the read of " + text + " ended with " + CodeWithName(failure->code);
      return false;
    }
    std::size_t found = 0;
    for (const Completion& completion : last_.completions) {
      for (const CompletionRow& row : completion.rows) {
        if (row.code && CF_FAILED(*row.code)) continue;
        const std::string name = row.name && !row.name->empty() ? *row.name : (row.ref ? RefText(*row.ref) : "");
        if (name.empty()) continue;
        const std::optional<std::uint32_t> status = StatusProperty(row);
        log_->Know(name, row.ref ? RefText(*row.ref) : "", status);
        if (matched != nullptr) matched->push_back({name, status});
        items->push_back(row.name && !row.name->empty() ? ItemText{std::nullopt, name} : ItemText{row.ref, {}});
        ++found;
      }
    }
    if (found == 0) {
      *error = verb.word + ": no connection matches " + text;
      return false;
    }
    output_.Note(verb.word + ": " + text + " matches " + std::to_string(found) + " connection" +
                 (found == 1 ? "" : "s"));
  }
  return true;
}

bool HostSession::Listen(const std::string& operation, const ListenLimits& limits, std::size_t first,
                         std::string* error) {
  const Clock::time_point start = Clock::now();
  const std::chrono::milliseconds limit =
      limits.withinMs ? std::chrono::milliseconds(*limits.withinMs) : options_.completionLimit;
  const auto enough = [&](const NotificationLog::Entries& entries) {
    return limits.changes && ChangesSince(entries, first) >= *limits.changes;
  };
  bool stopped = false;
  while (!stopped && Clock::now() < start + limit) {
    if (log_->WaitUntil(enough, std::min(start + limit, Clock::now() + kStopPollPeriod))) break;
    stopped = options_.stopWaiting && options_.stopWaiting();
  }
  const NotificationLog::Entries arrived = log_->Since(first);
  const std::size_t changes = ChangesSince(arrived, 0);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  std::string ignored;
  Unsubscribe(&ignored);
  if (stopped) {
    *error = operation + ": stopped (interrupted) after " + std::to_string(changes) + " status change(s)";
    return false;
  }
  if (limits.changes && changes < *limits.changes) {
    *error = operation + ": " + std::to_string(changes) + " of " + std::to_string(*limits.changes) +
             " status changes came within " + std::to_string(limit.count()) + " ms" +
             (limits.withinMs ? "" : " (--timeout)") + "; " + ArrivedText(arrived);
    return false;
  }
  output_.Note(operation + ": " + std::to_string(changes) + " status change(s) in " + std::to_string(took.count()) +
               " ms; the subscription ended");
  return true;
}

bool HostSession::Watch(const Verb& verb, std::string* error) {
  if (subscription_ != nullptr) {
    *error = "watch: a subscription is running; unsubscribe first";
    return false;
  }
  std::vector<ItemText> items;
  std::vector<Matched> matched;
  for (const ItemText& item : verb.items) {
    items.push_back(item);
    matched.push_back({ItemDisplayText(item), std::nullopt});
  }
  if (!ExpandPatterns(verb, &items, &matched, error)) return false;
  if (!PrepareSubscribe(&items, error)) return false;
  WatchTable table;
  for (const Matched& connection : matched) table.Add(connection.name, connection.status);
  const std::size_t first = log_->Size();
  OpenSubscription("watch", items, false);
  if (subscription_ == nullptr) return true;  // the call's failure is the request's outcome
  const bool screen = !output_.Json() && vcs_os::StandardOutputIsTerminal();
  WatchScreen watch(output_, std::move(table), screen);
  std::string problem = watch.Run(*log_, first, verb.limits, options_.stopWaiting);
  requestMark_ = JournalMark();
  const CFRESULT returned = subscription_->Unsubscribe();
  if (CF_FAILED(returned)) output_.CallResult("unsubscribe", returned);
  EndSubscription();
  if (!problem.empty()) *error = "watch: " + problem;
  return problem.empty();
}

bool HostSession::ExpectNotification(const Verb& verb, std::string* error) {
  const std::string name = ItemDisplayText(verb.items.front());
  const std::size_t from = std::max(actionMark_, matchedUpTo_);
  std::size_t matchedAt = 0;
  const auto match = [&](const NotificationLog::Entries& entries) {
    for (std::size_t i = from; i < entries.size(); ++i) {
      if (entries[i].Names(name) && entries[i].to == verb.status) {
        matchedAt = i;
        return true;
      }
    }
    return false;
  };
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(verb.milliseconds);
  bool found = log_->WaitUntil(match, Clock::now());
  while (!found && subscription_ != nullptr && Clock::now() < deadline) {
    found = log_->WaitUntil(match, std::min(deadline, Clock::now() + kStopPollPeriod));
    if (!found && options_.stopWaiting && options_.stopWaiting()) break;
  }
  if (found) {
    matchedUpTo_ = matchedAt + 1;
    return true;
  }
  const std::string asked =
      "expect-notification " + name + " " + StatusWord(verb.status) + " within " + std::to_string(verb.milliseconds);
  const std::string why = subscription_ == nullptr ? "no subscription is running" : "none came within the time";
  *error = asked + ": " + why + "; " + ArrivedText(log_->Since(from));
  return false;
}

bool HostSession::SetStatus(const Verb& verb, std::string* error) {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  const ItemText& item = verb.items.front();
  std::optional<std::string> name = item.name;
  if (item.ref) name = runtime.FullNameOf(PerixIdentifierVar(*item.ref));
  const std::optional<sim::ConnectionModel> connection = name ? runtime.FindConnection(*name) : std::nullopt;
  if (!connection) {
    *error = "status: the plant has no connection " + ItemDisplayText(item);
    return false;
  }
  if (!connection->enabled) {
    *error = "status: " + *name + " is switched off (enable it first)";
    return false;
  }
  runtime.SetStatus(*name, verb.status);
  output_.Note("status: " + *name + " is " + StatusWord(verb.status) + " now");
  return true;
}

}  // namespace vcs_host
