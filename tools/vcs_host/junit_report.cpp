// Written by hand rather than with an XML library: the report needs only elements, attributes
// and escaped text, and the Windows cross-build has no XML library to link.
#include "tools/vcs_host/junit_report.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "tools/vcs_host/clock_text.h"
#include "tools/vcs_host/printable_text.h"

namespace vcs_host {

namespace {

// The cases of one scenario file with their totals. The pointers lead into the results given to
// JUnitReport, so a Suite must not outlive that vector.
struct Suite {
  std::string file;
  std::vector<const CaseResult*> cases;
  int failures = 0;
  int errors = 0;
  std::chrono::microseconds time{0};
};

// Turns microseconds into seconds with three decimals: 1234567 gives "1.235", and 400 gives
// "0.000". The decimal sign follows LC_NUMERIC, which must stay at the C locale for the report to
// be readable.
std::string Seconds(std::chrono::microseconds duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(duration.count()) / 1e6);
  return text;
}

// The leading blank lets calls be chained straight after an element's name. Only the value is
// escaped; the name is written as it is.
std::string Attribute(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + XmlEscaped(value) + "\"";
}

// "cases/press.json" gives "press". Files of the same stem in two directories share this name, and
// only the file attribute tells them apart.
std::string SuiteName(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// Without a line break find gives npos, and substr then keeps the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The first line of a failure becomes the message attribute and the full text the element's body.
// A case that is neither kFailed nor kNotRun gets no such element.
std::string CaseXml(const CaseResult& result) {
  std::string xml = "    <testcase" + Attribute("classname", SuiteName(result.file)) + Attribute("name", result.name) +
                    Attribute("file", result.file) + Attribute("line", std::to_string(result.line)) +
                    Attribute("time", Seconds(result.duration)) + ">\n";
  if (result.outcome == CaseResult::Outcome::kFailed) {
    xml += "      <failure" + Attribute("message", FirstLine(result.failure)) + Attribute("type", "failure") + ">" +
           XmlEscaped(result.failure) + "</failure>\n";
  } else if (result.outcome == CaseResult::Outcome::kNotRun) {
    xml += "      <error" + Attribute("message", FirstLine(result.failure)) + Attribute("type", "not run") + ">" +
           XmlEscaped(result.failure) + "</error>\n";
  }
  if (!result.output.empty()) xml += "      <system-out>" + XmlEscaped(result.output) + "</system-out>\n";
  return xml + "    </testcase>\n";
}

}  // namespace

std::string XmlEscaped(const std::string& text) {
  // Line breaks stay; every other control character becomes a visible escape first.
  const std::string printable = PrintableText(text, true);
  // One pass over the source characters, so the "&" of an entity just written is not escaped
  // again: a<b&c gives a&lt;b&amp;c.
  std::string xml;
  xml.reserve(printable.size());
  for (char c : printable) {
    switch (c) {
      case '&': xml += "&amp;"; break;
      case '<': xml += "&lt;"; break;
      case '>': xml += "&gt;"; break;
      case '"': xml += "&quot;"; break;
      case '\'': xml += "&apos;"; break;
      default: xml += c;
    }
  }
  return xml;
}

// Groups the results by file, in the order in which each file first appears, even when the cases
// of several files are mixed. The totals are summed alongside, because the root element that holds
// them is written first.
std::string JUnitReport(const std::vector<CaseResult>& results) {
  std::vector<Suite> suites;
  // Holds indexes rather than pointers, because suites moves its elements when it grows.
  std::map<std::string, std::size_t> suiteOf;
  int failures = 0;
  int errors = 0;
  std::chrono::microseconds time{0};
  for (const CaseResult& result : results) {
    // For a file seen before, emplace changes nothing and gives the entry with its old index.
    auto [at, added] = suiteOf.emplace(result.file, suites.size());
    if (added) suites.push_back(Suite{result.file, {}, 0, 0, std::chrono::microseconds(0)});
    Suite& suite = suites[at->second];
    suite.cases.push_back(&result);
    const bool failed = result.outcome == CaseResult::Outcome::kFailed;
    const bool error = result.outcome == CaseResult::Outcome::kNotRun;
    suite.failures += failed ? 1 : 0;
    suite.errors += error ? 1 : 0;
    failures += failed ? 1 : 0;
    errors += error ? 1 : 0;
    suite.time += result.duration;
    time += result.duration;
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + Attribute("name", "vcs-host test") +
                    Attribute("tests", std::to_string(results.size())) + Attribute("failures", std::to_string(failures)) +
                    Attribute("errors", std::to_string(errors)) + Attribute("time", Seconds(time)) + ">\n";
  for (const Suite& suite : suites) {
    // The first case's start stands for the suite's; a start still at the clock's epoch counts as
    // not set, and the attribute is left out.
    const std::string started = suite.cases.front()->started == std::chrono::system_clock::time_point{}
                                    ? ""
                                    : Attribute("timestamp", IsoTimeText(suite.cases.front()->started));
    xml += "  <testsuite" + Attribute("name", SuiteName(suite.file)) + Attribute("file", suite.file) +
           Attribute("tests", std::to_string(suite.cases.size())) + Attribute("failures", std::to_string(suite.failures)) +
           Attribute("errors", std::to_string(suite.errors)) + Attribute("skipped", "0") +
           Attribute("time", Seconds(suite.time)) + started + ">\n";
    for (const CaseResult* result : suite.cases) xml += CaseXml(*result);
    xml += "  </testsuite>\n";
  }
  return xml + "</testsuites>\n";
}

}  // namespace vcs_host
