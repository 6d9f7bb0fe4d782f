// One parsed verb of the host: what a person asked for, with its arguments checked for form
// (not against the plant). The same verbs serve the demo, the shell and scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/vcs_host/argument_check_cases.h"
#include "tools/vcs_host/connection_pattern.h"
#include "tools/vcs_host/fault_request.h"
#include "tools/vcs_host/item_text.h"

namespace vcs_host {

enum class VerbKind {
  kRead,         // read ITEM...
  kFind,         // find [SYSTEM...] PATTERN
  kStatus,       // status ITEM...
  kSetStatus,    // status CONN STATUS (the plant's connection changes its status)
  kEnable,       // enable ITEM...
  kDisable,      // disable ITEM...
  kAddress,      // address CONN TEXT
  kParams,       // params CONN key=value...
  kSubscribe,    // subscribe ITEM|PATTERN... [changes=N] [within=MS]
  kWatch,        // watch ITEM|PATTERN... [changes=N] [within=MS]
  kAdd,          // add ITEM...
  kRemove,       // remove ITEM...
  kUnsubscribe,  // unsubscribe
  kPlant,        // plant
  kFault,        // fault OPERATION KIND [code] [parts] [delay=MS] [sticky] | fault clear
  kTrace,        // trace LEVEL[,FLAG...] | trace off
  kWait,         // wait MS
  kCheck,        // check CASE
  kExpect,       // expect CODE [rows=N]
  kExpectNotification,  // expect-notification NAME STATUS within MS
  kJournal,      // journal
  kStats,        // stats
  kHelp,         // help [VERB]
  kQuit,         // quit | exit
};

// How long subscribe and watch listen: until so many status changes came (first values do
// not count), or for so long; both: the changes must come within the time.
struct ListenLimits {
  std::optional<std::uint32_t> changes;
  std::optional<std::uint32_t> withinMs;

  bool Any() const { return changes || withinMs; }
};

struct Verb {
  VerbKind kind = VerbKind::kHelp;
  std::string word;                // the verb as typed
  std::vector<ItemText> items;     // connections, or the systems of find
  std::vector<ConnectionPattern> patterns;  // subscribe, watch: connections by name pattern
  ListenLimits limits;                      // subscribe, watch
  std::uint32_t status = 0;                 // status CONN STATUS, expect-notification
  std::string pattern;             // find
  std::string text;                // address text, trace settings, help topic
  std::vector<std::pair<std::string, std::string>> parameters;  // params
  std::optional<FaultRequest> fault;  // fault (empty: "fault clear")
  std::uint32_t milliseconds = 0;     // wait, expect-notification
  std::optional<ArgumentCheck> check;  // check
  std::uint32_t expectedCode = 0;      // expect
  std::optional<std::uint32_t> expectedRows;  // expect rows=N
};

}  // namespace vcs_host
