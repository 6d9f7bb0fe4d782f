/*
 * Reads scenario text into cases and steps and refuses the whole text at the first bad line, so a
 * caller gets either a complete ScenarioFile or one error message. LoadScenarioFile checks and
 * reads the file, then hands its text to ParseScenarioText, which feeds numbered lines to a
 * ScenarioParser. The parser adds steps to the case opened last; End must be asked after the last
 * line and before Take moves the result out.
 */
#include "tools/vcs_host/scenario_file.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/vcs_host/line_reader.h"
#include "tools/vcs_host/number_text.h"
#include "tools/vcs_host/verb_parser.h"

namespace vcs_host {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // The first search has found a character that is not blank, so the second one finds one too and
  // the length is at least 1.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The first word of a line and the rest after it.
std::pair<std::string, std::string> FirstWord(const std::string& line) {
  const std::size_t end = line.find_first_of(" \t");
  if (end == std::string::npos) return {line, ""};
  return {line.substr(0, end), Trimmed(line.substr(end))};
}

// The case's name as written, without quotes around it.
std::string CaseName(const std::string& rest) {
  // Quotes are removed only as a pair; the size test keeps a lone quote character from counting as
  // both ends.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') return rest.substr(1, rest.size() - 2);
  return rest;
}

// Holds the state that spans lines: the file built so far, the case names already used and the
// latest time given in the current case. Line changes this state, so lines must be passed in file
// order.
class ScenarioParser {
 public:
  explicit ScenarioParser(std::string path) : path_(std::move(path)) { file_.path = path_; }

  // "" or the problem of the line.
  std::string Line(int number, const std::string& raw) {
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') return "";
    auto [word, rest] = FirstWord(line);
    if (word == "case") return Case(number, rest);
    if (file_.cases.empty()) return "a step before the first \"case NAME\" line";
    // An untimed step keeps the whole trimmed line as its verb line; the branch below replaces it
    // with what follows the time.
    ScenarioStep step{number, std::nullopt, line};
    if (word == "at") {
      auto [time, verbLine] = FirstWord(rest);
      step.at = ParseStepTime(time);
      if (!step.at) return "\"" + time + "\" is not a time such as 2s, 1.5s or 250ms (at most 3600s)";
      if (verbLine.empty()) return "at " + time + ": give a verb line after the time";
      // Equal times are allowed, so two steps may both say "at 1s". Untimed steps leave latest_
      // alone: after "at 2s" and an untimed step, "at 1s" is still refused.
      if (*step.at < latest_) return "at " + time + " comes before a time given above in this case";
      latest_ = *step.at;
      step.verbLine = verbLine;
    }
    // Checked before the step is stored, so a bad verb is reported with its line number while
    // nothing has run yet.
    if (std::string error = CheckVerb(step.verbLine); !error.empty()) return error;
    file_.cases.back().steps.push_back(step);
    return "";
  }

  std::string End() const {
    if (file_.cases.empty()) return "no \"case NAME\" line: nothing to run";
    return "";
  }

  ScenarioFile Take() { return std::move(file_); }

 private:
  std::string Case(int number, const std::string& rest) {
    const std::string name = CaseName(rest);
    if (name.empty()) return "case: give the case a name";
    // Names are compared after their quotes are removed, so case "a" and case a are the same name.
    if (!names_.insert(name).second) return "case \"" + name + "\" is named twice in this file";
    file_.cases.push_back(ScenarioCase{name, number, {}});
    // Times count from the start of their own case, so a new case may begin again at 0.
    latest_ = std::chrono::milliseconds(0);
    return "";
  }

  static std::string CheckVerb(const std::string& line) {
    const ParsedLine parsed = ParseVerbLine(line);
    if (!parsed.error.empty()) return parsed.error;
    if (!parsed.verb) return "";
    // Without a limit of its own, a watch could hold up the cases after it for good.
    if (parsed.verb->kind == VerbKind::kWatch && !parsed.verb->limits.withinMs) {
      return "watch: give within=MS in a scenario (a case waits only with a limit)";
    }
    if (parsed.verb->kind == VerbKind::kQuit) return "quit: a case ends at its last step";
    return "";
  }

  const std::string path_;
  ScenarioFile file_;
  std::set<std::string> names_;
  std::chrono::milliseconds latest_{0};
};

}  // namespace

std::optional<std::chrono::milliseconds> ParseStepTime(const std::string& text) {
  // "ms" is tested first because such a text also ends in "s"; "250ms" would otherwise be read as
  // seconds with the number "250m".
  const bool ms = text.size() > 2 && text.compare(text.size() - 2, 2, "ms") == 0;
  const bool s = !ms && text.size() > 1 && text.back() == 's';
  if (!ms && !s) return std::nullopt;
  const std::string number = text.substr(0, text.size() - (ms ? 2 : 1));
  const std::size_t dot = number.find('.');
  std::optional<std::uint32_t> whole = ParseUnsigned(number.substr(0, dot));
  std::uint64_t value = 0;
  if (ms) {
    if (dot != std::string::npos || !whole) return std::nullopt;
    value = *whole;
  } else {
    // Seconds with up to three decimals.
    const std::string fraction = dot == std::string::npos ? "" : number.substr(dot + 1);
    if (!whole || fraction.size() > 3 || (dot != std::string::npos && fraction.empty())) return std::nullopt;
    if (!fraction.empty() && fraction.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // The fraction is padded to three digits and read as milliseconds: "1.5s" gives 1 * 1000 + 500
    // = 1500, and "0.25s" turns "25" into "2500", cut to 250. The 64-bit product cannot overflow
    // for a 32-bit count of seconds.
    value = std::uint64_t{*whole} * 1000 + (fraction.empty() ? 0 : std::stoul((fraction + "00").substr(0, 3)));
  }
  // The limit itself is accepted: "3600s" passes and "3600.001s" does not.
  if (value > static_cast<std::uint64_t>(kMaxStepTime.count())) return std::nullopt;
  return std::chrono::milliseconds(value);
}

ScenarioLoad ParseScenarioText(const std::string& text, const std::string& path) {
  ScenarioParser parser(path);
  std::istringstream input(text);
  std::string line;
  for (int number = 1;; ++number) {
    const LineRead read = ReadBoundedLine(input, &line);
    if (read == LineRead::kEnd) break;
    if (read == LineRead::kTooLong) {
      return {std::nullopt, path + ":" + std::to_string(number) + ": longer than " + std::to_string(kMaxLineBytes) +
                                " bytes"};
    }
    if (std::string error = parser.Line(number, line); !error.empty()) {
      return {std::nullopt, path + ":" + std::to_string(number) + ": " + error};
    }
  }
  if (std::string error = parser.End(); !error.empty()) return {std::nullopt, path + ": " + error};
  return {parser.Take(), ""};
}

ScenarioLoad LoadScenarioFile(const std::string& path) {
  std::error_code error;
  // Asked before the size, so that a folder gets its own message instead of whatever file_size
  // makes of it.
  if (std::filesystem::is_directory(path, error)) return {std::nullopt, path + ": is a folder, not a scenario file"};
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return {std::nullopt, path + ": cannot be opened"};
  if (size > kMaxFileBytes) return {std::nullopt, path + ": larger than 16 MiB (is it a scenario file?)"};
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return {std::nullopt, path + ": cannot be opened"};
  std::ostringstream text;
  // Inserting an empty file buffer would set the fail state of text, so an empty file skips it and
  // is then refused by End for having no case.
  if (size > 0) text << file.rdbuf();
  if (file.bad()) return {std::nullopt, path + ": cannot be read"};
  return ParseScenarioText(text.str(), path);
}

}  // namespace vcs_host
