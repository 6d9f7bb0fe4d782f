// A fault a person asks the simulated runtime to play for the next call of one operation,
// as the "fault" verb names it ("fault read fail 0x80118004", "fault status parts 3").
// Pure mapping between the host's words and the simulation's operations and fault kinds.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim_runtime/sim_runtime.h"

namespace vcs_host {

// The host's fault words. "never" is shown as a time-out of the module's wait.
enum class FaultWord { kRefuse, kFail, kNull, kNever, kLate, kParts, kThreads };

struct FaultRequest {
  sim::Operation operation = sim::Operation::ReadDetails;
  FaultWord word = FaultWord::kRefuse;
  std::optional<std::uint32_t> code;
  std::optional<std::uint32_t> parts;
  std::optional<std::chrono::milliseconds> delay;
  bool sticky = false;

  bool operator==(const FaultRequest&) const = default;
};

std::optional<sim::Operation> OperationFromWord(const std::string& word);
std::string OperationWord(sim::Operation operation);
std::optional<FaultWord> FaultWordFromText(const std::string& word);
std::string FaultWordText(FaultWord word);
std::vector<std::string> OperationWords();
std::vector<std::string> FaultWords();

// Whether the operation hands out a service interface (GetInterface) rather than doing work.
bool IsServiceLookup(sim::Operation operation);

// The simulation's fault for a request; refuse and null mean "missing" and "null" for
// service lookups. The default code is the runtime's invalid-argument code.
sim::Fault ToSimFault(const FaultRequest& request);

}  // namespace vcs_host
