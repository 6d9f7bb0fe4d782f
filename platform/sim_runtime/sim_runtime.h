// The simulated runtime: a model of systems and connections behind the runtime API, with
// scripted faults, a journal of the calls it received and a count of the objects it holds.
// It answers every request on its own threads, never inside the caller's call.
//
// What callers can rely on:
// - An answer reports the model as it was when the request was made. Mode and write requests
//   change the model during the call, unless their fault is kRefuse or kFailResult.
// - The calls of one answer come one after another, in order; so do all deliveries of one
//   subscription. Different answers may run at the same time on different runtime threads.
// - A subscription is confirmed (OnSubscribed) before its first values. AddItems delivers the
//   current values of the added items at once. After End, or after Reset, the subscription's
//   operations return kCodeNotRunning (End itself returns 0 again) and nothing more is delivered.
// - Identifiers are matched without their element id; entries give back the identifier as it
//   was requested or subscribed, element id included.
// - A name lookup answers every asked name at its place: a name the model does not know gets
//   the null identifier (all six parts 0), unless SetUnknownNamesLeftOut(true) was called.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/hmi_interfaces.h"

namespace sim {

// Runtime result codes the simulation uses (Hmi::ErrorText describes each).
inline constexpr std::uint32_t kCodeGeneral = 9;                  // a plain failure without bit 31
inline constexpr std::uint32_t kCodeNotRunning = 0x80118001u;
inline constexpr std::uint32_t kCodeInvalidArgument = 0x80118004u;
inline constexpr std::uint32_t kCodeInvalidPointer = 0x80118006u;
inline constexpr std::uint32_t kCodeUnknownObject = 0x8011800Eu;  // per-entry code of an unknown identifier
inline constexpr std::uint32_t kCodeNotConnected = 0x80118019u;
inline constexpr std::uint32_t kCodeAccessDenied = 0x8011801Fu;

// Object kind of connections in identifiers (part 1) and in name lookups.
inline constexpr std::uint32_t kKindConnection = 20;

// Status values of a connection (element kElementStatus, number A).
inline constexpr std::uint32_t kStatusDisabled = 0;
inline constexpr std::uint32_t kStatusConnecting = 1;
inline constexpr std::uint32_t kStatusConnected = 2;
inline constexpr std::uint32_t kStatusDisturbed = 3;

// What the entries of a read answer carry. Fields: A the status value, B the address,
// C the cycle time in ms, D the connection type. Elements (each UIntegerVar or TextVar):
inline constexpr std::uint32_t kElementStatus = 0x80115;       // UIntegerVar: status value
inline constexpr std::uint32_t kElementInterface = 0xEC105;    // TextVar: interface name
inline constexpr std::uint32_t kElementDriver = 0x8810C;       // UIntegerVar: driver number
inline constexpr std::uint32_t kElementParameters = 0x1810D;   // TextVar: "key=value;key=value"
inline constexpr std::uint32_t kElementEnabled = 0x10117;      // UIntegerVar: 1 enabled, 0 disabled

struct SystemModel {
  std::uint32_t id = 0;  // part 0 of every identifier of the system, non-zero
  std::string name;      // for example "PLANT1"; its system-source name is "PLANT1::"
};

struct ConnectionModel {
  std::uint32_t system = 0;  // SystemModel::id
  std::uint32_t number = 0;  // part 2 of its identifier; 0 = choose the next free one
  std::string name;          // short name; the full name is "<system name>::<name>"
  std::string address;
  std::vector<std::pair<std::string, std::string>> parameters;  // in order; keys unique
  bool enabled = true;
  std::uint32_t status = kStatusConnected;  // kept kStatusDisabled while not enabled
  std::string type = "TCP/IP";
  std::string interfaceName = "Ethernet 1";
  std::uint32_t cycleMs = 1000;
  std::uint32_t driver = 1;
};

// Operations the runtime offers, for faults and the journal.
enum class Operation {
  GetConnectionInterface,  // CHmiRuntime::GetInterface(IID_IHmiConnection)
  GetNameInterface,        // CHmiRuntime::GetInterface(IID_IName)
  GetTagValueInterface,    // CHmiRuntime::GetInterface(IID_ITagValue)
  ReadStatus,
  ReadDetails,
  WriteAddress,
  Disable,
  Enable,
  WriteParameters,
  LookupIdsByName,
  ReadObjects,
  SubscribeTags,
  SubscriptionAdd,
  SubscriptionRemove,
  SubscriptionEnd,
};
const char* OperationName(Operation operation);
std::optional<Operation> OperationFromName(const std::string& name);

struct Fault {
  enum class Kind {
    kInterfaceMissing,  // GetInterface operations: return code, store null
    kInterfaceNull,     // GetInterface operations: return 0, store null
                        // (kRefuse and kFailResult act there as kInterfaceMissing; the rest have no effect)
    kRefuse,            // the call returns code (give it bit 31: the caller waits otherwise); the reply is never called
    kFailResult,        // the call returns 0; the answer carries code (and no entries)
    kNullList,          // the call returns 0; the answer passes a null list
    kNeverAnswer,       // the call returns 0; the reply is never called (but released at Reset)
    kLate,              // the answer comes after delay
    kParts,             // the answer comes in parts calls (more-follows on all but the last)
    kPartsFromThreads,  // as kParts, each part from a different thread
    // The answer comes in parts calls as with kParts, and each list it passes announces (its
    // entry count) announce entries more than it holds, at most 0xFFFFFFFF, or fewer, at
    // least 0. The default announce makes every list claim 0xFFFFFFFF, or 0, entries, so that
    // the claims of several parts (or one claim and a further row) wrap a 32-bit sum.
    kAnnounceMore,
    kAnnounceFewer,
  };
  Kind kind = Kind::kRefuse;
  std::uint32_t code = kCodeInvalidArgument;
  std::uint32_t parts = 2;
  std::uint32_t announce = 0xFFFFFFFFu;  // kAnnounceMore, kAnnounceFewer
  // kAnnounceMore, kAnnounceFewer: each list's end lies at the count it claims rather than
  // after the entries it holds. A list that claims more then cannot be walked to its end (past
  // its last entry there is no entry before the end); one that claims fewer ends early.
  bool endAtClaim = false;
  std::chrono::milliseconds delay{50};
  bool sticky = false;  // false: only the next call of the operation; true: every call until cleared
};
const char* FaultKindName(Fault::Kind kind);
std::optional<Fault::Kind> FaultKindFromName(const std::string& name);

// Whether a fault of the kind changes what a call of the operation does. Where it does not,
// the call takes the fault (a non-sticky one is used up) and goes on as without it:
// - the GetInterface operations play kInterfaceMissing and kInterfaceNull (kRefuse and
//   kFailResult as kInterfaceMissing);
// - SubscriptionAdd, SubscriptionRemove and SubscriptionEnd play kRefuse and kFailResult
//   (both return the code);
// - LookupIdsByName plays every answer fault except the announce kinds (its answer passes no
//   list with an entry count);
// - the other requests play every kind except kInterfaceMissing and kInterfaceNull
//   (SubscribeTags: kLate delays the confirmation, the parts and announce kinds shape the
//   first values).
bool FaultPlays(Operation operation, Fault::Kind kind);

// One call the runtime received, with its arguments.
struct JournalEntry {
  Operation operation{};
  std::vector<std::array<std::uint32_t, 6>> identifiers;  // identifier arguments, element ids included
  std::vector<std::string> names;                         // LookupIdsByName names, ReadObjects patterns
  std::vector<std::uint32_t> kinds;                       // kinds (LookupIdsByName, ReadObjects)
  std::vector<std::uint32_t> systems;                     // ReadObjects system ids
  std::string text;                                       // WriteAddress address
  std::vector<std::pair<std::string, std::string>> parameters;  // WriteParameters map
  std::uint32_t result = 0;                               // what the call returned
  std::uint64_t sequence = 0;  // the call's number, counted from 0 since the process started
  std::chrono::steady_clock::time_point calledAt{};
  // From the call to the end of its answer (when the last part is handed over, so it is set
  // before the caller learns of the end); none while the answer is pending, and for calls that
  // answer within the call or never.
  std::optional<std::chrono::microseconds> answeredAfter;
  // The kind of the fault this call played (FaultPlays), if any: a fault taken by a call that
  // it does not change leaves none.
  std::optional<Fault::Kind> played;
};

// Counts of what the runtime holds or has handed out.
struct Tracking {
  std::int64_t liveObjects = 0;      // lists, entries, iterators, interfaces, subscriptions alive
  std::int64_t heldReplies = 0;      // references held on reply sinks of callers
  std::int64_t heldSinks = 0;        // references held on notification sinks
  std::int64_t pendingAnswers = 0;   // answers scheduled and not yet delivered
  std::int64_t activeSubscriptions = 0;

  bool operator==(const Tracking&) const = default;
};

// Called on a runtime thread whenever a connection's status changes (for hosts that show it).
using StatusListener = std::function<void(const std::string& fullName, std::uint32_t status)>;

class SimRuntime {
 public:
  // The process-wide simulation. Install() makes it serve CHmiRuntime::GetInterface;
  // Uninstall() stops that. (The "SystemSource" plug-in is installed on its own.)
  static SimRuntime& Instance();
  void Install();
  void Uninstall();

  // Back to an empty model: no systems, no faults, an empty journal, unknown names answered
  // again, and every pending answer and subscription dropped (their references released).
  // The status listener stays. Safe from any thread.
  void Reset();

  void AddSystem(const SystemModel& system);
  // Returns the connection's identifier (element id 0). A duplicate full name is refused (nullopt).
  // Taken by value: a caller that moves its model in saves the copy.
  std::optional<PerixIdentifierVar> AddConnection(ConnectionModel connection);
  std::vector<SystemModel> Systems() const;
  std::vector<ConnectionModel> Connections() const;
  std::optional<ConnectionModel> FindConnection(const std::string& fullName) const;
  std::optional<PerixIdentifierVar> IdentifierOf(const std::string& fullName) const;
  std::optional<std::string> FullNameOf(const PerixIdentifierVar& identifier) const;  // element id ignored
  std::optional<std::uint32_t> SystemIdOf(const std::string& systemName) const;

  // Changes a connection's status and delivers it to every subscription that holds it.
  bool SetStatus(const std::string& fullName, std::uint32_t status);
  void SetStatusListener(StatusListener listener);

  // Faults per operation; a later inject for the same operation replaces the earlier one.
  void InjectFault(Operation operation, const Fault& fault);
  void ClearFaults();

  // true: LookupIdsByName leaves the names the model does not know out of its answer;
  // false (the default, and again after Reset): it answers them with the null identifier.
  void SetUnknownNamesLeftOut(bool leftOut);

  // The most recent calls (at most 4096), oldest first; JournalDropped() counts the older
  // calls that were dropped to keep it bounded. Both go back to empty with ClearJournal or Reset.
  std::vector<JournalEntry> Journal() const;
  std::uint64_t JournalDropped() const;
  void ClearJournal();

  Tracking Counts() const;
  // Waits until no answer is pending (never-answered requests excepted); false on time-out.
  bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  // Gives back the replies and sinks that kNeverAnswer faults keep, without calling them.
  void ReleaseUnanswered();
  // Subscriptions still active although the runtime refused (or failed) a SubscriptionEnd of
  // theirs: it keeps them by its own choice, and a caller that gave them up cannot end them.
  // EndKeptAfterRefusedEnd ends them as an accepted end would (their queued deliveries run,
  // then their sinks are given back); any other subscription stays as it is.
  std::int64_t KeptAfterRefusedEnd() const;
  void EndKeptAfterRefusedEnd();
  // True on the runtime's own threads (where every answer is delivered).
  static bool IsRuntimeThread();

 private:
  SimRuntime();
  ~SimRuntime();
  struct State;
  State* state_;
};

}  // namespace sim
