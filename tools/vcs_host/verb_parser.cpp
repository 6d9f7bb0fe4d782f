/*
 * ParseVerbLine refuses control characters, cuts the line into words, looks the first one up in
 * the verb catalog and hands the rest to the argument parser that ParserOf picks for its kind. The
 * argument parsers share one contract: they fill the Verb and return an error text, empty on
 * success. One that fails may leave the Verb half filled, because ParseVerbLine then drops it and
 * returns just the error. No state is kept between lines.
 */
#include "tools/vcs_host/verb_parser.h"

#include <algorithm>

#include "tools/vcs_host/line_tokenizer.h"
#include "tools/vcs_host/number_text.h"
#include "tools/vcs_host/printable_text.h"
#include "tools/vcs_host/property_labels.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/trace_settings_text.h"
#include "tools/vcs_host/verb_catalog.h"
#include "tools/vcs_host/word_suggestion.h"

namespace vcs_host {

namespace {

using Words = std::vector<std::string>;

// Parses the words after the verb into verb; returns an error text or "".
using ArgumentParser = std::string (*)(const Words& args, Verb& verb);

// Appends to items and stops at the first word that fails, leaving the earlier ones in place.
// Callers with a single connection pass a one-word list and so get the same error texts.
std::string ParseItems(const Words& args, std::size_t first, std::vector<ItemText>& items) {
  for (std::size_t i = first; i < args.size(); ++i) {
    std::string error;
    std::optional<ItemText> item = ParseItemText(args[i], &error);
    if (!item) return error;
    items.push_back(*item);
  }
  return "";
}

// Both bounds are included: NeedCount(args, 1, 2) accepts one or two words.
std::string NeedCount(const Words& args, std::size_t least, std::size_t most) {
  if (args.size() < least) return "too few arguments";
  if (args.size() > most) return "too many arguments";
  return "";
}

std::string ParseItemList(const Words& args, Verb& verb) {
  if (args.empty()) return "name at least one connection";
  return ParseItems(args, 0, verb.items);
}

std::string ParseNothing(const Words& args, Verb&) { return NeedCount(args, 0, 0); }

std::string ParseFind(const Words& args, Verb& verb) {
  if (args.empty()) return "give a name pattern (\"*\" for all)";
  // The last word is the pattern and the words before it are connections, so "find A B *" gives
  // the items A and B and the pattern "*". With one word the item list stays empty.
  verb.pattern = args.back();
  return ParseItems(Words(args.begin(), args.end() - 1), 0, verb.items);
}

std::string ParseAddress(const Words& args, Verb& verb) {
  // An unquoted address with a blank in it arrives as two words and fails this count, hence the
  // hint about quoting.
  if (std::string error = NeedCount(args, 2, 2); !error.empty()) return error + " (quote an address with blanks)";
  verb.text = args[1];
  return ParseItems(Words{args[0]}, 0, verb.items);
}

std::string ParseParams(const Words& args, Verb& verb) {
  if (args.size() < 2) return "give a connection and at least one key=value";
  for (std::size_t i = 1; i < args.size(); ++i) {
    // The split is at the first equals sign, so "k=a=b" gives the key k and the value "a=b". Pairs
    // are stored in typed order, and a repeated key is stored again.
    const std::size_t equals = args[i].find('=');
    if (equals == std::string::npos) return "\"" + args[i] + "\" is not key=value";
    verb.parameters.emplace_back(args[i].substr(0, equals), args[i].substr(equals + 1));
  }
  return ParseItems(Words{args[0]}, 0, verb.items);
}

std::string PartsWanted() { return "a number of parts from 1 to " + std::to_string(kMaxFaultParts); }

// Both ends of the range are included. Text that is no number and a number out of range both come
// back empty, so callers need one message for the two cases.
std::optional<std::uint32_t> ParseAtMost(const std::string& text, std::uint32_t most, std::uint32_t least = 0) {
  const std::optional<std::uint32_t> number = ParseUnsigned(text);
  if (!number || *number > most || *number < least) return std::nullopt;
  return number;
}

// subscribe and watch: connections and patterns, and how long to listen.
std::string ParseListen(const Words& args, Verb& verb) {
  // The limits are tested before patterns and items, so a word that starts with "changes=" or
  // "within=" is read as a limit even if a connection has such a name. Words may come in any
  // order, and a repeated limit replaces the earlier one.
  for (const std::string& word : args) {
    const bool changes = word.rfind("changes=", 0) == 0;
    if (changes || word.rfind("within=", 0) == 0) {
      // The offsets 8 and 7 are the lengths of "changes=" and "within=". The lower bound of 1
      // makes "within=0" an error.
      const std::optional<std::uint32_t> number =
          changes ? ParseAtMost(word.substr(8), kMaxWaitMs, 1) : ParseAtMost(word.substr(7), kMaxWaitMs, 1);
      if (!number) return "\"" + word + "\" wants a number from 1 to " + std::to_string(kMaxWaitMs);
      (changes ? verb.limits.changes : verb.limits.withinMs) = number;
    } else if (IsConnectionPattern(word)) {
      std::string error;
      const std::optional<ConnectionPattern> pattern = ParseConnectionPattern(word, &error);
      if (!pattern) return error;
      verb.patterns.push_back(*pattern);
    } else if (std::string error = ParseItems(Words{word}, 0, verb.items); !error.empty()) {
      return error;
    }
  }
  // Limits alone are not enough: "watch within=500" ends here.
  if (verb.items.empty() && verb.patterns.empty()) return "name at least one connection or pattern";
  return "";
}

// add and remove: connections and patterns; they change a subscription and do not listen.
std::string ParseChangedItems(const Words& args, Verb& verb) {
  // ParseListen does the whole job, limits included, and a limit it accepted is refused
  // afterwards. A limit with a bad number therefore gets ParseListen's message instead.
  if (std::string error = ParseListen(args, verb); !error.empty()) return error;
  return verb.limits.Any() ? "changes= and within= belong to subscribe and watch" : "";
}

// "status ITEM..." reads; "status CONN STATUS" makes the plant's connection change its status.
std::string ParseStatus(const Words& args, Verb& verb) {
  // Exactly two words, the second a status, make the setting form; any other count is a plain list
  // of connections to read.
  const std::optional<std::uint32_t> status = args.size() == 2 ? StatusFromText(args[1]) : std::nullopt;
  // Disabled is not a status this verb can set, so "status A disabled" reads two connections, A
  // and one named "disabled".
  if (!status || *status == sim::kStatusDisabled) return ParseItemList(args, verb);
  // Replaces the kind that ParseVerbLine took from the catalog, so the caller sees kSetStatus
  // although the typed verb was "status".
  verb.kind = VerbKind::kSetStatus;
  verb.status = *status;
  return ParseItems(Words{args[0]}, 0, verb.items);
}

std::string ParseExpectNotification(const Words& args, Verb& verb) {
  // The form is fixed, as in "A connected within 500". Unlike in ParseStatus, disabled is accepted
  // here.
  if (args.size() != 4 || args[2] != "within") return "give a connection, a status and \"within MS\"";
  const std::optional<std::uint32_t> status = StatusFromText(args[1]);
  if (!status) return "\"" + args[1] + "\" is not a status (connected, connecting, disturbed, disabled)";
  const std::optional<std::uint32_t> ms = ParseAtMost(args[3], kMaxWaitMs);
  if (!ms) return "\"" + args[3] + "\" is not a number of milliseconds up to " + std::to_string(kMaxWaitMs);
  verb.status = *status;
  verb.milliseconds = *ms;
  return ParseItems(Words{args[0]}, 0, verb.items);
}

// Takes one word after the operation and the kind. positional is the next unnamed slot: 0 for the
// code, 1 for the part count, 2 when both are used up. Named options leave it unchanged, and they
// are tested first so that they are not taken for an unnamed value.
std::string ParseFaultOption(const std::string& word, FaultRequest& fault, std::size_t& positional) {
  if (word == "sticky") {
    fault.sticky = true;
    return "";
  }
  if (word.rfind("delay=", 0) == 0) {
    const std::optional<std::uint32_t> ms = ParseAtMost(word.substr(6), kMaxDelayMs);
    if (!ms) return "delay= wants milliseconds, at most " + std::to_string(kMaxDelayMs);
    fault.delay = std::chrono::milliseconds(*ms);
    return "";
  }
  if (word.rfind("code=", 0) == 0 || word.rfind("parts=", 0) == 0) {
    // The condition above lets through just "code=" and "parts=", so the first letter is enough to
    // tell them apart.
    const bool isCode = word[0] == 'c';
    const std::string value = word.substr(isCode ? 5 : 6);
    const std::optional<std::uint32_t> number = isCode ? ParseResultCode(value) : ParseAtMost(value, kMaxFaultParts, 1);
    if (!number) return "\"" + word + "\" does not hold " + (isCode ? "a code" : PartsWanted());
    (isCode ? fault.code : fault.parts) = *number;
    return "";
  }
  // The first word is a code, and the second a part count; after "parts" or "threads" a lone
  // number is the part count (a code there is given by name or as code=).
  const bool partsFirst = (fault.word == FaultWord::kParts || fault.word == FaultWord::kThreads) &&
                          positional == 0 && ParseUnsigned(word).has_value();
  // With the kind "parts", the word "3" skips the code slot: positional goes from 0 to 1, 3
  // becomes the part count, and positional ends at 2. With a code name first, the name fills slot
  // 0 and a following 3 fills slot 1.
  if (partsFirst) positional = 1;
  const bool isCode = positional == 0;
  const std::optional<std::uint32_t> number = isCode ? ParseResultCode(word) : ParseAtMost(word, kMaxFaultParts, 1);
  // A third unnamed word fails here even when it is a valid number.
  if (!number || positional > 1) {
    return "\"" + word + "\" is not a code, a part count (" + PartsWanted() + "), code=, parts=, delay=MS or sticky";
  }
  ++positional;
  (isCode ? fault.code : fault.parts) = *number;
  return "";
}

std::string ParseFault(const Words& args, Verb& verb) {
  // "clear" succeeds without touching verb.fault, which is how it differs from a request.
  if (args.size() == 1 && args[0] == "clear") return "";
  if (args.size() < 2) return "give an operation and a kind, or \"clear\"";
  // Built locally and stored in the verb after the last option has passed, so a failed line leaves
  // verb.fault untouched.
  FaultRequest fault;
  const std::optional<sim::Operation> operation = OperationFromWord(args[0]);
  if (!operation) return "unknown operation \"" + args[0] + "\"" + DidYouMean(args[0], OperationWords());
  const std::optional<FaultWord> word = FaultWordFromText(args[1]);
  if (!word) return "unknown fault kind \"" + args[1] + "\"" + DidYouMean(args[1], FaultWords());
  fault.operation = *operation;
  fault.word = *word;
  std::size_t positional = 0;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (std::string error = ParseFaultOption(args[i], fault, positional); !error.empty()) return error;
  }
  verb.fault = fault;
  return "";
}

std::string ParseTrace(const Words& args, Verb& verb) {
  if (std::string error = NeedCount(args, 1, 1); !error.empty()) return error;
  // The flags are just checked here; the text goes into the verb as typed.
  if (std::string error = CheckTraceFlags(args[0]); !error.empty()) return error;
  verb.text = args[0];
  return "";
}

std::string ParseWait(const Words& args, Verb& verb) {
  if (std::string error = NeedCount(args, 1, 1); !error.empty()) return error;
  const std::optional<std::uint32_t> ms = ParseAtMost(args[0], kMaxWaitMs);
  if (!ms) return "\"" + args[0] + "\" is not a number of milliseconds up to " + std::to_string(kMaxWaitMs);
  verb.milliseconds = *ms;
  return "";
}

std::string ParseCheck(const Words& args, Verb& verb) {
  if (std::string error = NeedCount(args, 1, 1); !error.empty()) return error + " (see help check)";
  const ArgumentCheckCase* entry = FindArgumentCheck(args[0]);
  if (entry == nullptr) return "unknown check \"" + args[0] + "\" (see help check)";
  verb.check = entry->check;
  return "";
}

std::string ParseExpect(const Words& args, Verb& verb) {
  if (std::string error = NeedCount(args, 1, 2); !error.empty()) return error;
  const std::optional<std::uint32_t> code = ParseResultCode(args[0]);
  if (!code) return "\"" + args[0] + "\" is not a result name or code";
  verb.expectedCode = *code;
  if (args.size() == 2) {
    const std::optional<std::uint32_t> rows =
        args[1].rfind("rows=", 0) == 0 ? ParseUnsigned(args[1].substr(5)) : std::nullopt;
    // A missing "rows=" and a bad number after it share this message. When the second word is left
    // out, expectedRows is not set.
    if (!rows) return "\"" + args[1] + "\" is not rows=N";
    verb.expectedRows = rows;
  }
  return "";
}

std::string ParseHelp(const Words& args, Verb& verb) {
  if (std::string error = NeedCount(args, 0, 1); !error.empty()) return error;
  // The lookup also accepts other words for a verb, such as "exit", and the typed word is what
  // gets stored. Empty text means that no topic was given.
  if (!args.empty() && FindVerbEntry(args[0]) == nullptr) return "no verb \"" + args[0] + "\"";
  verb.text = args.empty() ? "" : args[0];
  return "";
}

// The order matters: the verbs tested by name need their own parsers, and testing them before
// TakesItemList keeps the plain list parser from taking them.
ArgumentParser ParserOf(VerbKind kind) {
  if (kind == VerbKind::kStatus) return ParseStatus;
  if (kind == VerbKind::kSubscribe || kind == VerbKind::kWatch) return ParseListen;
  if (kind == VerbKind::kAdd || kind == VerbKind::kRemove) return ParseChangedItems;
  if (TakesItemList(kind)) return ParseItemList;
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new VerbKind. The return after the switch covers values outside the enumerators.
  switch (kind) {
    case VerbKind::kFind: return ParseFind;
    case VerbKind::kAddress: return ParseAddress;
    case VerbKind::kParams: return ParseParams;
    case VerbKind::kFault: return ParseFault;
    case VerbKind::kTrace: return ParseTrace;
    case VerbKind::kWait: return ParseWait;
    case VerbKind::kCheck: return ParseCheck;
    case VerbKind::kExpect: return ParseExpect;
    case VerbKind::kExpectNotification: return ParseExpectNotification;
    case VerbKind::kHelp: return ParseHelp;
    case VerbKind::kRead:
    case VerbKind::kStatus:
    case VerbKind::kEnable:
    case VerbKind::kDisable:
    case VerbKind::kSubscribe:
    case VerbKind::kWatch:
    case VerbKind::kSetStatus:
    case VerbKind::kAdd:
    case VerbKind::kRemove:  // taken above
    case VerbKind::kUnsubscribe:
    case VerbKind::kJournal:
    case VerbKind::kStats:
    case VerbKind::kPlant:
    case VerbKind::kQuit: return ParseNothing;
  }
  return ParseNothing;
}

}  // namespace

ParsedLine ParseVerbLine(const std::string& line) {
  ParsedLine parsed;
  // A name with a control character would reach the runtime cut (NUL) or act on a terminal.
  std::string untabbed = line;
  // Tabs are allowed, so they become blanks in a copy before the check. The replacement keeps the
  // length, and the position found also fits the typed line.
  std::replace(untabbed.begin(), untabbed.end(), '\t', ' ');
  if (const std::size_t at = FindControlCharacter(untabbed); at != std::string::npos) {
    // Counted from 1: a control character at index 0 is reported as byte 1.
    parsed.error = "the line holds a control character at byte " + std::to_string(at + 1);
    return parsed;
  }
  // Works on the line as typed; the copy without tabs served the check alone.
  TokenizedLine tokens = TokenizeLine(line);
  if (!tokens.error.empty()) {
    parsed.error = tokens.error;
    return parsed;
  }
  // Both members stay empty, which tells the caller that there is nothing to do. Past this point
  // words[0] exists.
  if (tokens.words.empty()) return parsed;
  const VerbEntry* entry = FindVerbEntry(tokens.words[0]);
  if (entry == nullptr) {
    const std::string suggestion = DidYouMean(tokens.words[0], VerbWords());
    parsed.error = "unknown verb \"" + tokens.words[0] + "\"" + (suggestion.empty() ? " (try help)" : suggestion);
    return parsed;
  }
  Verb verb;
  verb.kind = entry->kind;
  // The word as typed, which can differ from the catalog's word for the same kind.
  verb.word = tokens.words[0];
  const Words args(tokens.words.begin() + 1, tokens.words.end());
  if (std::string error = ParserOf(entry->kind)(args, verb); !error.empty()) {
    // Uses the catalog's word, so a wrong "exit" line is reported under quit, matching the usage
    // text.
    parsed.error = entry->word + ": " + error + "; usage: " + entry->usage;
    return parsed;
  }
  parsed.verb = std::move(verb);
  return parsed;
}

}  // namespace vcs_host
