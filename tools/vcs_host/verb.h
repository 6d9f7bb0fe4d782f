// One parsed verb of the host: what a person asked for, with its arguments checked for form
// (not against the plant). The same verbs serve the demo, the shell and scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/vcs_host/argument_check_cases.h"
#include "tools/vcs_host/fault_request.h"
#include "tools/vcs_host/item_text.h"

namespace vcs_host {

enum class VerbKind {
  kRead,         // read ITEM...
  kFind,         // find [SYSTEM...] PATTERN
  kStatus,       // status ITEM...
  kEnable,       // enable ITEM...
  kDisable,      // disable ITEM...
  kAddress,      // address CONN TEXT
  kParams,       // params CONN key=value...
  kSubscribe,    // subscribe ITEM...
  kAdd,          // add ITEM...
  kRemove,       // remove ITEM...
  kUnsubscribe,  // unsubscribe
  kPlant,        // plant
  kFault,        // fault OPERATION KIND [code] [parts] [delay=MS] [sticky] | fault clear
  kTrace,        // trace LEVEL[,FLAG...] | trace off
  kWait,         // wait MS
  kCheck,        // check CASE
  kExpect,       // expect CODE [rows=N]
  kJournal,      // journal
  kStats,        // stats
  kHelp,         // help [VERB]
  kQuit,         // quit | exit
};

struct Verb {
  VerbKind kind = VerbKind::kHelp;
  std::string word;                // the verb as typed
  std::vector<ItemText> items;     // connections, or the systems of find
  std::string pattern;             // find
  std::string text;                // address text, trace settings, help topic
  std::vector<std::pair<std::string, std::string>> parameters;  // params
  std::optional<FaultRequest> fault;  // fault (empty: "fault clear")
  std::uint32_t milliseconds = 0;     // wait
  std::optional<ArgumentCheck> check;  // check
  std::uint32_t expectedCode = 0;      // expect
  std::optional<std::uint32_t> expectedRows;  // expect rows=N
};

}  // namespace vcs_host
