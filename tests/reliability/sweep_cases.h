// The client operations of the fault sweep, each a well-formed request on the standard plant
// that reaches the runtime, and what a fault of the runtime must make of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "host/cf_connection_source.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "tests/e2e/recording_client.h"

namespace reliability {

// One callback as the sweep compares it: which, the result (with its variant type) and the
// per-row codes. Plain values, so that no framework value outlives the case.
struct Call {
  client::Callback callback{};
  CFVARTYPE resultType = 0;
  CFRESULT result = 0;
  std::vector<std::uint32_t> codes;
  std::vector<std::array<std::uint32_t, 6>> connections;  // the REF of each row
};

// What one client operation gave: the code its call returned and the callbacks that came.
struct Outcome {
  CFRESULT returned = 0;
  std::vector<Call> calls;
};

struct ClientOperation {
  const char* name;
  // A subscription handle operation runs on a handle of a clean subscription made first, of
  // PLANT1::PLC1 and PLANT1::PLC2; its call then changes statuses as it needs to show what
  // the subscription holds.
  bool onHandle;
  // The callback a request completes on; kNotification for Subscribe and handle operations.
  client::Callback callback;
  // Makes the call; handle is null unless onHandle (Subscribe stores the handle it gets; a
  // call that releases the handle sets it null).
  std::function<CFRESULT(HmiGfx::IConnectionSource&, client::RecordingClient&,
                         HmiGfx::IConnectionSourceSubscription*& handle)>
      call;
  // Handle operations: the notifications the call must bring without a fault (the full names
  // of each one's rows, in order), and how many it brings when the handle refuses the call.
  std::optional<std::vector<std::vector<std::string>>> cleanNotifications = std::nullopt;
  std::size_t notificationsWhenRefused = 0;
  // The call gives the handle up without Unsubscribe: it returns nothing the client could
  // see fail, and a runtime that refuses the end keeps the subscription by its own choice.
  bool releasesHandle = false;
};

const std::vector<ClientOperation>& ClientOperations();

// The fault kinds of the sweep: every kind the simulated runtime plays, and a refusal with the
// runtime's code 9, which lacks bit 31.
struct SweepFault {
  const char* name;
  sim::Fault fault;
};
const std::vector<SweepFault>& SweepFaults();

// Whether a fault of the kind changes what the runtime does on a call of the operation, as
// the sweep expects it; the runtime's journal must agree in every case (JournalEntry::played).
// Only such cases are swept: a fault the runtime ignores cannot fail a case.
bool FaultChangesRuntime(sim::Operation operation, sim::Fault::Kind kind);

// What a fault must make of a request.
enum class Expected {
  kAsClean,      // the same outcome as without the fault
  kFailsWith,    // this code, returned or as the completion's result
  kFails,        // a failure the client sees: a failed call, result or row
  kSucceeds,     // accepted without a failure report (a subscription leaves out what it cannot name)
  kEmptyAnswer,  // the runtime answered success without its list: no row claims more than before,
                 // and an answer that is due rows (read, status) is a failure, not S_OK with fewer
};
struct Expectation {
  Expected kind;
  CFRESULT code = 0;  // for kFailsWith
};
Expectation ExpectationFor(const ClientOperation& operation, sim::Operation faulted, const sim::Fault& fault);

// The module's code for a runtime failure code.
CFRESULT MappedCode(std::uint32_t runtimeCode);

// Cases the module does not pass yet, by "operation / runtime operation / fault", each with
// the reason: run and shown, but not counted as failures. Empty once the module handles them
// all (today it is).
struct HeldBackCase {
  const char* name;
  const char* reason;
};
const std::vector<HeldBackCase>& HeldBackCases();

}  // namespace reliability
