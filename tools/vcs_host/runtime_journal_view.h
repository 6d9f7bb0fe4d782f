// The simulated runtime's journal as the host shows it to testers: the calls since a mark
// (the "journal" verb shows those of the last request) and latency figures per operation
// ("stats"). Reads the journal the runtime keeps (its most recent calls).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sim_runtime/sim_runtime.h"

namespace vcs_host {

// The sequence number the runtime's next call gets.
std::uint64_t JournalMark();
std::vector<sim::JournalEntry> CallsSince(std::uint64_t mark);
bool CalledSince(sim::Operation operation, std::uint64_t mark);

// One event: {"event": "journal", "calls": [...], "text": <table for people>}.
nlohmann::ordered_json JournalEvent(const std::vector<sim::JournalEntry>& calls);
// One event: {"event": "stats", "operations": [...], "dropped": N, "text": <table>}: count
// and p50/p90/max latency per operation over the calls the journal holds.
nlohmann::ordered_json StatsEvent(const std::vector<sim::JournalEntry>& calls, std::uint64_t dropped);

}  // namespace vcs_host
