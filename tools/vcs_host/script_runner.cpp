#include "tools/vcs_host/script_runner.h"

#include <fstream>
#include <iostream>

#include "tools/vcs_host/verb_parser.h"

namespace vcs_host {

int RunScript(HostSession& session, HostOutput& output, const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    output.Error(path + ": cannot be opened");
    return 2;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const ParsedLine parsed = ParseVerbLine(line);
    std::string error = parsed.error;
    if (parsed.verb) {
      output.Command(line);
      session.Execute(*parsed.verb, &error);
    }
    if (!error.empty()) {
      output.Error(path + ":" + std::to_string(number) + ": " + error);
      return 1;
    }
    if (session.QuitRequested()) break;
  }
  return 0;
}

int RunShell(HostSession& session, HostOutput& output, std::istream& input, bool interactive) {
  if (interactive) output.Text("Type help for the verbs, quit or end of input to leave.");
  std::string line;
  while (!session.QuitRequested()) {
    if (interactive) std::cout << "vcs> " << std::flush;
    if (!std::getline(input, line)) break;
    const ParsedLine parsed = ParseVerbLine(line);
    std::string error = parsed.error;
    if (parsed.verb) session.Execute(*parsed.verb, &error);
    if (!error.empty()) output.Error("error: " + error);
  }
  if (interactive && !session.QuitRequested()) std::cout << "\n";
  return 0;
}

}  // namespace vcs_host
