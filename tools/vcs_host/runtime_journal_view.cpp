/*
 * Takes copies of the simulated runtime's journal and turns them into events that carry both JSON
 * fields and an aligned table for people. A caller takes JournalMark before a request and later
 * passes it to CallsSince or CalledSince, which keep the entries from that sequence number on.
 * JournalEvent lists the calls it is given one by one, while StatsEvent groups them by operation
 * and works out latency figures.
 */
#include "tools/vcs_host/runtime_journal_view.h"

#include <algorithm>
#include <map>

#include "tools/vcs_host/clock_text.h"
#include "tools/vcs_host/item_text.h"
#include "tools/vcs_host/printable_text.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/text_table.h"

namespace vcs_host {

namespace {

using Json = nlohmann::ordered_json;
using Table = TextTable;

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

// What the call was given, briefly: identifiers as REF texts, names, systems, texts.
std::string Arguments(const sim::JournalEntry& call) {
  std::vector<std::string> parts;
  for (const auto& identifier : call.identifiers) parts.push_back(RefText(identifier));
  for (const std::string& name : call.names) parts.push_back("\"" + PrintableText(name) + "\"");
  if (!call.systems.empty()) {
    std::string systems = "systems=";
    // The comma goes in front of each number but the first, so systems 1 and 2 give "systems=1,2".
    for (std::size_t i = 0; i < call.systems.size(); ++i) systems += (i ? "," : "") + std::to_string(call.systems[i]);
    parts.push_back(systems);
  }
  if (!call.text.empty()) parts.push_back("\"" + PrintableText(call.text) + "\"");
  for (const auto& [key, value] : call.parameters) parts.push_back(PrintableText(key) + "=" + PrintableText(value));
  return Joined(parts);
}

std::string LatencyText(const sim::JournalEntry& call) {
  // answeredAfter is empty for a call that has no answer time, which must not be shown as a
  // latency of zero.
  return call.answeredAfter ? DurationText(*call.answeredAfter) : "-";
}

// Nearest rank: the smallest value with at least p of the values at or below it.
std::chrono::microseconds Percentile(const std::vector<std::chrono::microseconds>& sorted, double p) {
  // Adding just under 1 before the cast rounds a fraction up but leaves a whole product where it
  // is. With 10 values and p 0.5, 5.999999 is cut to rank 5, the fifth value; with 3 values,
  // 2.499999 gives rank 2, the middle one.
  const std::size_t rank = static_cast<std::size_t>(p * static_cast<double>(sorted.size()) + 0.999999);
  // Ranks count from 1, hence the final minus 1. The list must be sorted and not empty: with size
  // 0 the clamp bounds would cross and there would be no element to return, so StatsEvent tests
  // for that first.
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

std::uint64_t JournalMark() {
  const std::vector<sim::JournalEntry> calls = sim::SimRuntime::Instance().Journal();
  // Relies on the last entry having the highest sequence number. An empty journal gives 0, a mark
  // that lets every later call through.
  return calls.empty() ? 0 : calls.back().sequence + 1;
}

std::vector<sim::JournalEntry> CallsSince(std::uint64_t mark) {
  std::vector<sim::JournalEntry> calls = sim::SimRuntime::Instance().Journal();
  // The entry whose sequence equals the mark is kept, because JournalMark already points one past
  // the last call seen.
  std::erase_if(calls, [mark](const sim::JournalEntry& call) { return call.sequence < mark; });
  return calls;
}

bool CalledSince(sim::Operation operation, std::uint64_t mark) {
  const std::vector<sim::JournalEntry> calls = CallsSince(mark);
  return std::any_of(calls.begin(), calls.end(),
                     [operation](const sim::JournalEntry& call) { return call.operation == operation; });
}

Json JournalEvent(const std::vector<sim::JournalEntry>& calls) {
  Json list = Json::array();
  Table table = {{"#", "OPERATION", "RESULT", "LATENCY", "ARGUMENTS"}};
  for (const sim::JournalEntry& call : calls) {
    Json entry = {{"sequence", call.sequence}, {"operation", sim::OperationName(call.operation)},
                  {"arguments", Arguments(call)}, {"result", HexCode(call.result)},
                  {"result_name", ResultName(call.result)}};
    // Null tells a reader of the JSON that there is no latency, where 0 would look like a very
    // fast answer.
    entry["latency_ms"] = call.answeredAfter ? Json(DurationMs(*call.answeredAfter)) : Json(nullptr);
    list.push_back(entry);
    table.push_back({std::to_string(call.sequence), sim::OperationName(call.operation), CodeWithName(call.result),
                     LatencyText(call), Arguments(call)});
  }
  const std::string text = calls.empty() ? "journal: the runtime received no call since the last request"
                                         : "journal: " + std::to_string(calls.size()) +
                                               " call(s) since the last request\n" + AlignedTable(table);
  return {{"event", "journal"}, {"calls", list}, {"text", text}};
}

Json StatsEvent(const std::vector<sim::JournalEntry>& calls, std::uint64_t dropped) {
  // For each operation, the number of calls and the latencies of the answered ones. The map also
  // puts the rows in order of operation name.
  std::map<std::string, std::pair<std::size_t, std::vector<std::chrono::microseconds>>> byOperation;
  for (const sim::JournalEntry& call : calls) {
    auto& [count, latencies] = byOperation[sim::OperationName(call.operation)];
    // Unanswered calls count here but add no latency, so "calls" can be higher than "answered" and
    // the percentiles cover the answered calls alone.
    ++count;
    if (call.answeredAfter) latencies.push_back(*call.answeredAfter);
  }
  Json operations = Json::array();
  Table table = {{"OPERATION", "CALLS", "P50", "P90", "MAX"}};
  for (auto& [name, figures] : byOperation) {
    auto& [count, latencies] = figures;
    // Percentile picks by position, so the sort has to come before the figures below.
    std::sort(latencies.begin(), latencies.end());
    Json entry = {{"operation", name}, {"calls", count}, {"answered", latencies.size()}};
    std::vector<std::string> row = {name, std::to_string(count)};
    for (const auto& [key, p] : {std::pair<const char*, double>{"p50_ms", 0.5}, {"p90_ms", 0.9}, {"max_ms", 1.0}}) {
      entry[key] = latencies.empty() ? Json(nullptr) : Json(DurationMs(Percentile(latencies, p)));
      row.push_back(latencies.empty() ? "-" : DurationText(Percentile(latencies, p)));
    }
    operations.push_back(entry);
    table.push_back(row);
  }
  std::string text = "stats: " + std::to_string(calls.size()) + " runtime call(s) since start";
  // Once older calls have been dropped, the figures cover just the entries passed in, and the text
  // says so.
  if (dropped > 0) text += " (the last " + std::to_string(calls.size()) + "; " + std::to_string(dropped) + " older)";
  text += "; latency from the call to the end of its answer\n" + AlignedTable(table);
  return {{"event", "stats"}, {"operations", operations}, {"dropped", dropped}, {"text", text}};
}

}  // namespace vcs_host
