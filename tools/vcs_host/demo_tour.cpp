/*
 * Plays a fixed list of verb lines as a guided tour. RunDemo takes the steps in order, fills in
 * the REF placeholders of each line, prints it, parses it and has the session execute it, going on
 * after errors unless the session is stuck. TourConnections reads the same steps to learn which
 * connections a plant needs, so the list is the one place to change the tour.
 */
#include "tools/vcs_host/demo_tour.h"

#include <algorithm>

#include "platform/sim_runtime/sim_runtime.h"
#include "tools/vcs_host/item_text.h"
#include "tools/vcs_host/line_tokenizer.h"
#include "tools/vcs_host/verb_parser.h"

namespace vcs_host {

namespace {

// Replaces each {REF:SYS::NAME} with the REF text the runtime gave that connection.
std::string WithRefs(std::string line) {
  // Each pass replaces one placeholder: the name starts 5 characters after at, past "{REF:", and
  // the replaced stretch runs through the closing brace. A placeholder in the steps must therefore
  // be closed.
  for (std::size_t at = line.find("{REF:"); at != std::string::npos; at = line.find("{REF:", at)) {
    const std::size_t end = line.find('}', at);
    const std::string name = line.substr(at + 5, end - at - 5);
    const std::optional<PerixIdentifierVar> identifier = sim::SimRuntime::Instance().IdentifierOf(name);
    // A connection the runtime does not know leaves its plain name in the line.
    const std::string ref = identifier ? RefText(identifier->parts()) : name;
    line.replace(at, end - at + 1, ref);
    // Going on behind the inserted text keeps it from being searched again.
    at += ref.size();
  }
  return line;
}

// The names the tour uses to show how an unknown connection is answered.
bool ShownAsUnknown(const std::string& name) { return name.find("NO_SUCH") != std::string::npos; }

}  // namespace

std::vector<std::string> TourConnections() {
  std::vector<std::string> names;
  for (const DemoStep& step : DemoSteps()) {
    for (const std::string& line : step.lines) {
      for (std::string word : TokenizeLine(line).words) {
        // Drops the 5 characters of "{REF:" and the closing brace: the 26 characters of
        // {REF:PLANT1::CONVEYOR_PLC} leave the 20 of PLANT1::CONVEYOR_PLC.
        if (word.rfind("{REF:", 0) == 0) word = word.substr(5, word.size() - 6);
        // In the steps only full names hold "::", so verbs, patterns such as *_PLC, addresses and
        // REF texts are passed over.
        if (word.find("::") == std::string::npos || ShownAsUnknown(word)) continue;
        // The list keeps the order of first use and names each connection once.
        if (std::find(names.begin(), names.end(), word) == names.end()) names.push_back(word);
      }
    }
  }
  return names;
}

// The order matters. A fault line must come before the request it is meant for;
// PLANT1::QUALITY_CAMERA is enabled before it is disabled again; and add and remove need the
// subscription started in an earlier step, which unsubscribe ends.
const std::vector<DemoStep>& DemoSteps() {
  static const std::vector<DemoStep> steps = {
      {"The plant as the simulated runtime holds it: three systems, some connections switched off.", {"plant"}},
      {"Read connections by full name: one row each, with the eight properties the runtime gives.",
       {"read PLANT1::PRESS_PLC PLANT2::MIXER_DRIVE UTILITIES::CHILLER"}},
      {"Read by REF text: the module asks the system source for the connection's name.",
       {"read {REF:PLANT1::CONVEYOR_PLC}"}},
      {"Find by system and name pattern: the module asks the runtime's name service first, on this thread.",
       {"find PLANT1 *_PLC", "find *DRIVE*"}},
      {"Read the status of connections: one switched off, one disturbed.",
       {"status PLANT1::PRESS_PLC PLANT1::QUALITY_CAMERA PLANT2::SPRAY_BOOTH"}},
      {"Switch a connection on and off again; the status follows.",
       {"enable PLANT1::QUALITY_CAMERA", "status PLANT1::QUALITY_CAMERA", "disable PLANT1::QUALITY_CAMERA"}},
      {"Give a connection a new address, and read it back.",
       {"address PLANT1::CONVEYOR_PLC 192.168.10.41", "read PLANT1::CONVEYOR_PLC"}},
      {"Change parameters: the runtime knows slot; the unknown key comes back as a row with its own code.",
       {"params PLANT1::CONVEYOR_PLC slot=3 colour=blue"}},
      {"Argument checks: malformed calls are refused at once with a code, and no callback comes.",
       {"check read-not-array", "check read-null-array", "check status-null-callback", "check address-null-ref",
        "check subscribe-null-handle"}},
      {"Unknown connections: an unknown name comes back as a row of its own (null REF, NAME_NOT_RESOLVED); an"
       " unknown REF gets the runtime's code; an address change for an unknown name is refused.",
       {"read PLANT1::PRESS_PLC PLANT1::NO_SUCH_PLC", "status 1.20.999.0.0.0", "address PLANT1::NO_SUCH_PLC 10.0.0.1"}},
      {"The runtime refuses the request: the module maps the runtime's code to its own.",
       {"fault status refuse RT_INVALID_POINTER", "status PLANT1::PRESS_PLC"}},
      {"The runtime answers with a failure result: the client gets the runtime's code itself.",
       {"fault read fail RT_INVALID_ARGUMENT", "read PLANT1::PRESS_PLC"}},
      {"The runtime never answers: the module's wait times out (shown here without the wait) and it answers"
       " without the runtime's rows.",
       {"fault read never", "read PLANT1::PRESS_PLC"}},
      {"The runtime answers in three parts from three threads: the module puts the parts together in order.",
       {"fault read threads parts=3",
        "read PLANT1::PRESS_PLC PLANT1::WELD_ROBOT PLANT1::CONVEYOR_PLC PLANT2::OVEN_PLC"}},
      {"A subscription: the weld robot drops out and comes back; notifications come on the runtime's threads.",
       {"subscribe PLANT1::WELD_ROBOT PLANT1::PRESS_PLC", "wait 3000"}},
      {"Add a connection to the running subscription and switch it off and on; then remove one and end it.",
       {"add PLANT2::OVEN_PLC", "disable PLANT2::OVEN_PLC", "enable PLANT2::OVEN_PLC", "wait 300",
        "remove PLANT1::WELD_ROBOT", "wait 1500", "unsubscribe"}},
      {"Traces of the module go to stderr; with CALLCHECKS on, a refused call names the check it failed.",
       {"trace 3,CALLCHECKS", "check mode-null-callback", "trace off"}},
      {"The plant after the tour.", {"plant"}},
  };
  return steps;
}

int RunDemo(HostSession& session, HostOutput& output) {
  int number = 0;
  for (const DemoStep& step : DemoSteps()) {
    output.Step(++number, step.explanation);
    for (const std::string& text : step.lines) {
      // REFs are looked up just before use, and the filled-in line is what gets printed, so a
      // reader sees the command that ran.
      const std::string line = WithRefs(text);
      output.Command(line);
      const ParsedLine parsed = ParseVerbLine(line);
      std::string error = parsed.error;
      // Runs only when parsing gave a verb; an error from parsing or from Execute is printed
      // below, and the tour goes on.
      if (parsed.verb) session.Execute(*parsed.verb, &error);
      if (!error.empty()) output.Error("error: " + error);
      // A stuck session still has a request the module has not let go of, so the tour stops with
      // 1.
      if (session.Stuck()) return 1;
    }
  }
  output.Text("\nThe tour is over.");
  return 0;
}

}  // namespace vcs_host
