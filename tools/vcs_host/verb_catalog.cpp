/*
 * Keeps one table of the host's verbs and answers from it what a typed word means, which words
 * exist and what the help says. The lookup, the word list and the help walk the same table, so a
 * new entry shows up in all three. The longer help and the question whether a verb takes a list of
 * items are switches over the kind; a kind without a case there quietly gets no details and a
 * false.
 */
#include "tools/vcs_host/verb_catalog.h"

#include <algorithm>

namespace vcs_host {

namespace {

// The blank goes before a word once the text holds something, so "a" and "b" give "a b", with none
// at the end.
std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The further help for one verb, appended by HelpText as it stands: its lines carry their own
// indent and line break, and a kind without details gives an empty text.
std::string DetailsOf(VerbKind kind) {
  switch (kind) {
    case VerbKind::kRead:
      return "  ITEM is a full name (PLANT1::PRESS_PLC) or a REF text (1.20.3.0.0.0).\n";
    case VerbKind::kStatus:
      return "  ITEM is a full name (PLANT1::PRESS_PLC) or a REF text (1.20.3.0.0.0).\n"
             "  status CONN connected|connecting|disturbed sets the status in the simulated plant; its\n"
             "  subscribers are notified.\n";
    case VerbKind::kSubscribe:
    case VerbKind::kWatch:
      return "  PATTERN: SYSTEM::NAME or NAME with * and ? in the name (PLANT1::*, *_PLC): every matching\n"
             "  connection, found through one read by name pattern, then one subscription.\n"
             "  changes=N: end after N status changes (first values do not count); subscribe fails\n"
             "  when they do not come within --timeout. within=MS: listen so long, then end. Both: fail\n"
             "  when fewer changes came within MS.\n";
    case VerbKind::kExpectNotification:
      return "  Looks at what arrived since the last line that is no expectation began; expectations in\n"
             "  a row match in the order the notifications came. Waits at most MS for more.\n"
             "  NAME is a full name or a REF text; STATUS connected, connecting, disturbed or disabled.\n"
             "  A failure lists what arrived instead.\n";
    case VerbKind::kFault:
      // The words come from the lists themselves, so this help follows when an operation or a
      // fault is added.
      return "  OPERATION: " + Join(OperationWords()) + "\n  KIND: " + Join(FaultWords()) +
             "\n  OPTION: code=C, parts=N, delay=MS (late), sticky (every call until fault clear)"
             "\n  never shows the module's time-out; code defaults to 0x80118004; parts to 2.\n";
    // The braces give text a scope of its own; without them the later case labels would jump past
    // its initialisation, which does not compile.
    case VerbKind::kCheck: {
      std::string text;
      for (const ArgumentCheckCase& entry : ArgumentCheckCases()) {
        text += "  " + entry.word + ": " + entry.description + "\n";
      }
      return text;
    }
    case VerbKind::kExpect:
      return "  Checks the overall code of the last request; it also accepts a failure that line or its rows\n"
             "  ended with, which would otherwise fail the script.\n";
    case VerbKind::kTrace:
      return "  LEVEL 0-7 (2 failures, 3 time-outs and callback errors, 5 information); FLAG e.g. CALLCHECKS.\n";
    default:
      return "";
  }
}

}  // namespace

// Built at the first call and kept until the program ends, so references and pointers to its
// entries stay valid. The order here is the order of the help and of VerbWords. kSetStatus has no
// entry, since it is typed with the same word as kStatus, whose usage and details cover both
// forms.
const std::vector<VerbEntry>& VerbCatalog() {
  static const std::vector<VerbEntry> catalog = {
      {"read", VerbKind::kRead, "read ITEM...", "read connections with their properties"},
      {"find", VerbKind::kFind, "find [SYSTEM...] PATTERN", "read the connections whose names match (* and ?)"},
      {"status", VerbKind::kStatus, "status ITEM... | status CONN STATUS",
       "read the status of connections; with a status, the plant's connection changes to it"},
      {"enable", VerbKind::kEnable, "enable ITEM...", "switch connections on"},
      {"disable", VerbKind::kDisable, "disable ITEM...", "switch connections off"},
      {"address", VerbKind::kAddress, "address CONN TEXT", "give a connection a new address"},
      {"params", VerbKind::kParams, "params CONN key=value...", "change named parameters of a connection"},
      {"subscribe", VerbKind::kSubscribe, "subscribe ITEM|PATTERN... [changes=N] [within=MS]",
       "follow status changes (printed as they come)"},
      {"watch", VerbKind::kWatch, "watch ITEM|PATTERN... [changes=N] [within=MS]",
       "a live table of connections' status (q or Ctrl-C leaves); piped, one line per change"},
      {"add", VerbKind::kAdd, "add ITEM|PATTERN...", "add connections to the running subscription"},
      {"remove", VerbKind::kRemove, "remove ITEM|PATTERN...", "remove connections from the running subscription"},
      {"unsubscribe", VerbKind::kUnsubscribe, "unsubscribe", "end the running subscription"},
      {"plant", VerbKind::kPlant, "plant", "show the simulated plant as the runtime holds it now"},
      {"fault", VerbKind::kFault, "fault OPERATION KIND [code] [parts] [OPTION...] | fault clear",
       "make the runtime misbehave on the next call of an operation"},
      {"trace", VerbKind::kTrace, "trace LEVEL[,FLAG...] | trace off", "switch the module's traces (stderr)"},
      {"wait", VerbKind::kWait, "wait MS", "let time pass (notifications keep coming), then settle"},
      {"check", VerbKind::kCheck, "check CASE", "make a malformed call to see an argument check"},
      {"expect", VerbKind::kExpect, "expect CODE [rows=N]", "fail unless the last request ended with CODE"},
      {"expect-notification", VerbKind::kExpectNotification, "expect-notification NAME STATUS within MS",
       "fail unless a notification of NAME with STATUS arrives in time"},
      {"journal", VerbKind::kJournal, "journal", "the runtime's calls during the last request, with their latency"},
      {"stats", VerbKind::kStats, "stats", "calls and p50/p90/max latency per runtime operation since start"},
      {"help", VerbKind::kHelp, "help [VERB]", "show the verbs, or one verb in detail"},
      {"quit", VerbKind::kQuit, "quit", "end the session (also: exit, end of input)"},
  };
  return catalog;
}

// The match is exact, including case. "exit" is turned into "quit" before the search, so both find
// the same entry; null means that the word is no verb. The pointer leads into the catalog and is
// not the caller's to free.
const VerbEntry* FindVerbEntry(const std::string& word) {
  const std::string key = word == "exit" ? "quit" : word;
  for (const VerbEntry& entry : VerbCatalog()) {
    if (entry.word == key) return &entry;
  }
  return nullptr;
}

// Catalog words only: "exit" is understood by FindVerbEntry but not listed here.
std::vector<std::string> VerbWords() {
  std::vector<std::string> words;
  for (const VerbEntry& entry : VerbCatalog()) words.push_back(entry.word);
  return words;
}

// Decided by the kind alone. Verbs that name a single connection, such as kSetStatus, kAddress and
// kParams, fall to the default, and so does kFind, whose list holds systems.
bool TakesItemList(VerbKind kind) {
  switch (kind) {
    case VerbKind::kRead:
    case VerbKind::kStatus:
    case VerbKind::kEnable:
    case VerbKind::kDisable:
    case VerbKind::kSubscribe:
    case VerbKind::kWatch:
    case VerbKind::kAdd:
    case VerbKind::kRemove: return true;
    default: return false;
  }
}

// An empty topic gives the list of verbs, another topic the usage, summary and details of that
// verb. An empty result means an unknown topic, because a known one has at least its usage line.
std::string HelpText(const std::string& topic) {
  if (!topic.empty()) {
    const VerbEntry* entry = FindVerbEntry(topic);
    if (entry == nullptr) return "";
    return entry->usage + "\n  " + entry->summary + "\n" + DetailsOf(entry->kind);
  }
  std::string text = "Verbs:\n";
  for (const VerbEntry& entry : VerbCatalog()) {
    // The list shows just the first form of a usage: "trace LEVEL[,FLAG...] | trace off" is cut to
    // "trace LEVEL[,FLAG...]". The blank in the search text matters, as it leaves
    // "ITEM|PATTERN..." whole. Where nothing is found, npos makes substr take everything.
    std::string usage = entry.usage.substr(0, entry.usage.find(" |"));
    // Pads to 32 characters so that the summaries line up: "read ITEM..." has 12 and gets 20
    // blanks. The max keeps a longer usage, such as that of fault, from being cut off; its summary
    // then starts further right.
    usage.resize(std::max<std::size_t>(usage.size(), 32), ' ');
    text += "  " + usage + "  " + entry.summary + "\n";
  }
  text += "ITEM: a full name (PLANT1::PRESS_PLC) or a REF text (1.20.3.0.0.0). \"help VERB\" for more.\n"
          "In a script a line fails when its request, or a row of its answer, ends with a failure code;\n"
          "an expect on the next line accepts it (expect S_OK: failed rows are fine).\n";
  return text;
}

}  // namespace vcs_host
