// vcs-host: loads the connection source plug-in the way the framework does, sets up a
// plant in the simulated runtime and plays a graphics client: a guided tour (demo), an
// interactive shell, or a script of verbs (run FILE).
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/os/terminal.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "platform/trace/trace_control.h"
#include "tools/vcs_host/default_plant.h"
#include "tools/vcs_host/demo_tour.h"
#include "tools/vcs_host/exit_status.h"
#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/host_session.h"
#include "tools/vcs_host/interrupt_signal.h"
#include "tools/vcs_host/line_editor.h"
#include "tools/vcs_host/module_build_id.h"
#include "tools/vcs_host/module_library.h"
#include "tools/vcs_host/plant_loader.h"
#include "tools/vcs_host/plant_writer.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/scenario_file.h"
#include "tools/vcs_host/scenario_runner.h"
#include "tools/vcs_host/script_runner.h"
#include "tools/vcs_host/shell_completion.h"
#include "tools/vcs_host/simulated_plant.h"
#include "tools/vcs_host/status_flapper.h"
#include "tools/vcs_host/trace_settings_text.h"
#include "tools/vcs_host/verb_catalog.h"
#include "tools/vcs_host/verb_parser.h"
#include "tools/vcs_host/word_suggestion.h"
#ifdef VCS_HOST_SERVE
#include "tools/vcs_host/serve/serve_mode.h"
#endif

#ifndef VCS_HOST_VERSION
// Used when the build defines no version of its own.
#define VCS_HOST_VERSION "0.0.0"
#endif

namespace vcs_host {
namespace {

// One hour. The help text of --timeout spells out the same number, so the two must change
// together.
constexpr std::uint32_t kMaxTimeoutMs = 3'600'000;
// One day: 24 * 60 * 60 * 1000.
constexpr std::uint32_t kMaxFlapPeriodMs = 86'400'000;

// The command line as parsed. Main binds the parser's options to these fields by reference, so the
// object must stay in place until the parse is over; the initial values are the defaults for what
// is not given.
struct HostOptions {
  std::string modulePath = DefaultModulePath();
  std::string plantFile;
  bool json = false;
  std::string trace;
  std::uint32_t timeoutMs = 5000;
  // Unset means the plant's own period; a given 0 is kept as a value and overrides the plant.
  std::optional<std::uint32_t> flapPeriodMs;
  bool printPlant = false;
  bool version = false;
  bool keepGoing = false;
  bool changeLines = false;
  // The name of the chosen mode, set by its callback during the parse; empty when none was given.
  std::string mode;
  std::string script;
  std::vector<std::string> watched;  // watch PATTERN...
  std::vector<std::string> scenarioFiles;  // test FILE...
  std::string junitReport;                 // test --junit OUT.xml
#ifdef VCS_HOST_SERVE
  ServeOptions serve;
#endif
};

// Gives nullopt only after the reason was printed, so callers just choose the exit status.
std::optional<PlantDefinition> LoadPlant(const HostOptions& options, HostOutput& output) {
  if (options.plantFile.empty()) return DefaultPlant();
  PlantLoadResult result = LoadPlantFile(options.plantFile);
  if (!result.plant) output.Error(result.error);
  return result.plant;
}

// --trace, else VCS_TRACE; both refuse what they do not know, and say which one it was.
bool ConfigureTrace(const HostOptions& options, HostOutput& output) {
  // The environment is consulted only when --trace is empty; a given option wins and VCS_TRACE is
  // then not even checked.
  const char* environment = std::getenv("VCS_TRACE");
  if (options.trace.empty() && environment == nullptr) {
    trace_standin::SetSettings(0);
    return true;
  }
  const bool fromOption = !options.trace.empty();
  const std::string settings = fromOption ? options.trace : environment;
  // The flags are checked first, and Configure runs only when they pass. Either one leaves its
  // reason in error, which is printed behind the source of the setting.
  std::string error = CheckTraceFlags(settings);
  if (error.empty() && trace_standin::Configure(settings, &error)) return true;
  output.Error((fromOption ? "--trace " : "VCS_TRACE=") + settings + ": " + error);
  return false;
}

// The tour reads and changes connections by name: a plant without them cannot carry it.
bool PlantCarriesTour(const PlantDefinition& plant, const HostOptions& options, HostOutput& output) {
  // Gathers the missing names instead of stopping at the first, so that one message lists them
  // all.
  std::string missing;
  for (const std::string& name : TourConnections()) {
    bool found = false;
    for (const PlantConnection& connection : plant.connections) {
      for (const sim::SystemModel& system : plant.systems) {
        // A connection refers to its system by id, while the tour uses names. Both are joined
        // here: system "PLANT1" and connection "PRESS_PLC" match the tour name
        // "PLANT1::PRESS_PLC".
        found = found || (system.id == connection.model.system && system.name + "::" + connection.model.name == name);
      }
    }
    if (!found) missing += (missing.empty() ? "" : ", ") + name;
  }
  if (missing.empty()) return true;
  output.Error(options.plantFile + ": the tour needs the connections of the built-in plant; missing: " + missing +
               " (see --print-plant)");
  return false;
}

// Reads the runtime anew on each call, and the completer calls it for each completion, so the
// names offered follow what the runtime holds at that moment. A connection whose system is not in
// the list is left out.
PlantNames NamesInRuntime() {
  PlantNames names;
  const sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  const std::vector<sim::SystemModel> systems = runtime.Systems();
  for (const sim::SystemModel& system : systems) names.systems.push_back(system.name);
  for (const sim::ConnectionModel& connection : runtime.Connections()) {
    for (const sim::SystemModel& system : systems) {
      if (system.id == connection.system) names.connections.push_back(system.name + "::" + connection.name);
    }
  }
  return names;
}

int RunShellMode(const HostOptions& options, HostSession& session, HostOutput& output) {
  // A prompt and the editor only for a person: both ends a terminal, and no JSON to keep clean.
  std::unique_ptr<LineEditor> editor;
  // With --json the editor is not even tried; otherwise OpenTerminalEditor decides, and nullptr
  // leads to the piped shell below.
  if (!options.json) {
    editor = OpenTerminalEditor(LineEditorSetup{
        DefaultHistoryFile(), [](const std::string& before, const std::string& word) {
          return CompletionCandidates(before, word, NamesInRuntime());
        }});
  }
  if (!editor) return RunPipedShell(session, output, std::cin);
  return RunInteractiveShell(session, output, *editor);
}

// "watch PATTERN..." as a mode: the verb, with the words given on the command line.
int RunWatchMode(const HostOptions& options, HostSession& session, HostOutput& output) {
  // Builds a line of text and parses it, so that the mode and the verb share one set of rules.
  // Each word is put in quotes, which keeps its blanks and a "#" from being read as a separator or
  // a comment.
  std::string line = "watch";
  for (const std::string& word : options.watched) {
    line += " \"";
    // A quote or backslash in the word gets a backslash before it, else it would end the quoted
    // word or swallow the next character: a"b becomes "a\"b".
    for (char c : word) line += (c == '"' || c == '\\') ? std::string{'\\', c} : std::string(1, c);
    line += "\"";
  }
  const ParsedLine parsed = ParseVerbLine(line);
  std::string error = parsed.error;
  if (parsed.verb && !session.Execute(*parsed.verb, &error) && error.empty()) error = "watch: failed";
  // A request may fail without an error text. That case prints nothing here but still ends in
  // kExitFailure.
  if (error.empty() && !session.RequestFailure()) return 0;
  if (!error.empty()) output.Error(error);
  // No verb means that the words themselves were refused, a usage error; with a verb, it was the
  // watching that failed.
  return parsed.verb ? kExitFailure : kExitUsage;
}

// Serve handles "serve" and "test" before it gets here, so what falls through to the last line is
// the shell.
int RunMode(const HostOptions& options, HostSession& session, HostOutput& output) {
  if (options.mode == "demo") return RunDemo(session, output);
  if (options.mode == "watch") return RunWatchMode(options, session, output);
  if (options.mode == "run") return RunScript(session, output, options.script, options.keepGoing);
  return RunShellMode(options, session, output);
}

// Where Ctrl-C stops what the host does instead of ending it: a person's shell, and watch.
bool Interactive(const HostOptions& options) {
  // Watch counts even when its output is redirected; the shell needs a terminal at both ends and
  // no --json.
  return options.mode == "watch" || (options.mode == "shell" && !options.json && vcs_os::StandardInputIsTerminal() &&
                                     vcs_os::StandardOutputIsTerminal());
}

// Every scenario file, checked before anything starts; nullopt when one cannot be used.
std::optional<std::vector<ScenarioFile>> LoadScenarios(const HostOptions& options, HostOutput& output) {
  // The first file that cannot be used ends the loading, and those loaded before it are dropped.
  std::vector<ScenarioFile> files;
  for (const std::string& path : options.scenarioFiles) {
    ScenarioLoad load = LoadScenarioFile(path);
    if (!load.file) {
      output.Error(load.error);
      return std::nullopt;
    }
    files.push_back(std::move(*load.file));
  }
  return files;
}

// Everything after the plant is loaded: module, component, session, and the way back.
int Serve(const HostOptions& options, const PlantDefinition& plant, const std::vector<ScenarioFile>& scenarios,
          HostOutput& output) {
  std::string error;
  // Install gives the flapping connections, which the StatusFlapper below drives. Once it has
  // succeeded, each return from this function must be preceded by Uninstall.
  const std::optional<std::vector<std::string>> flapping = SimulatedPlant::Install(plant, &error);
  if (!flapping) {
    output.Error(error);
    return kExitFailure;
  }
  std::unique_ptr<ModuleLibrary> module = ModuleLibrary::Open(options.modulePath, &error);
  if (!module) {
    output.Error(error + "\n(give the plug-in with --module PATH or VCS_MODULE)");
    SimulatedPlant::Uninstall();
    return kExitFailure;
  }
  HmiGfx::IConnectionSource* source = nullptr;
  const CFRESULT created = module->CreateConnectionSource("vcs-host", &source);
  // The pointer decides, not the code; the code only serves the message.
  if (source == nullptr) {
    output.Error("the module created no connection source: " + CodeWithName(created));
    SimulatedPlant::Uninstall();
    return kExitFailure;
  }
  HostSession::Options sessionOptions{std::chrono::milliseconds(options.timeoutMs), {}, options.changeLines};
  if (Interactive(options)) {
    // Ctrl-C cancels a line or a wait; it ends the program only where no person types.
    CatchInterrupts();
    sessionOptions.stopWaiting = [] {
      // Taking the interrupt also clears it, so one Ctrl-C stops one wait and does not cancel the
      // next as well.
      if (!TakeInterrupt()) return false;
      std::fputs("\n", stdout);  // past the "^C" the terminal echoed
      return true;
    };
  }
  int status = 0;
  // Kept outside the block below, because the session that knows the answer is gone when it is
  // needed.
  bool stuck = false;
  {
    // The block ends the lives of the flapper and the session before the component is released and
    // the plant removed, as both still work with them. The period is --flap-period if given, else
    // the plant's: with 0 on the command line and 2000 in the plant, it is 0.
    StatusFlapper flapper(*flapping, std::chrono::milliseconds(options.flapPeriodMs.value_or(plant.flapPeriodMs)));
#ifdef VCS_HOST_SERVE
    if (options.mode == "serve") {
      status = RunStatusPage(source, options.serve, std::chrono::milliseconds(options.timeoutMs), output, &stuck);
    } else
#endif
    if (options.mode == "test") {
      // Each case has a session of its own.
      const ScenarioRun run = RunScenarios(source, sessionOptions, output, plant, scenarios, options.junitReport);
      status = run.status;
      stuck = run.stuck;
    } else {
      // The other modes share one session for the whole run.
      HostSession session(source, output, sessionOptions);
      status = RunMode(options, session, output);
      stuck = session.Stuck();
    }
  }
  if (stuck) {
    // A request that never ended still runs in the module: releasing the component would
    // wait for its worker forever.
    output.Error("leaving without unloading the module: a request is still running in it");
    // _Exit runs no destructors and need not write out buffered output, so the streams are flushed
    // by hand first.
    std::fflush(nullptr);
    // A run that would have ended with 0 still reports a failure when a request is stuck; any
    // other status is kept.
    std::_Exit(status == 0 ? kExitFailure : status);
  }
  // Released while module is still alive: the component's code comes from it, and module is
  // destroyed only when this function returns.
  source->Release();
  SimulatedPlant::Uninstall();
  return status;
}

std::string VersionText(const HostOptions& options) {
  // Looks at the file named by the options, so --version works without loading the module or a
  // plant.
  const std::string id = ModuleBuildId(options.modulePath);
  return std::string("vcs-host ") + VCS_HOST_VERSION + "\nmodule " + options.modulePath +
         (id.empty() ? " (no build id: the file is missing or has none)" : " (build id " + id + ")") + "\n";
}

// After the options in --help (and so in the man page): the verbs and the exit status.
std::string FooterText() {
  return HelpText("") +
         "\nOptions go before or after the mode.\n"
         "Exit status: 0 all ran; 1 a line or a scenario case failed (a verb, or a request or a row of its answer "
         "that ended with a failure code, unless an expect on the next line checks it), or the module could not be "
         "loaded; 2 a usage error, a plant, script or scenario file that cannot be used or read, or a report that "
         "cannot be written.";
}

// The names a mistyped option or mode may have meant.
std::vector<std::string> KnownWords(const CLI::App& app) {
  // Option names come from the parser without dashes, so "--" is put back to match what a person
  // types; mode names stay bare. Options with only a short name are not included.
  std::vector<std::string> words;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) words.push_back("--" + name);
  }
  // The empty filter asks for all modes; without an argument the call would give only those found
  // on the command line.
  for (const CLI::App* mode : app.get_subcommands({})) {
    words.push_back(mode->get_name());
    for (const CLI::Option* option : mode->get_options()) {
      for (const std::string& name : option->get_lnames()) words.push_back("--" + name);
    }
  }
  return words;
}

// Adds a suggestion to the parser's message. The parser does not say which argument it refused, so
// the arguments are searched for one that occurs in the message text.
int UsageError(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv, HostOutput& output) {
  std::string text = error.what();
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Words that start with a digit are values, such as a timeout out of range, and no misspelt
    // name.
    if (text.find(word) == std::string::npos || (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))) {
      continue;
    }
    // For an option written as --name=value only the part before "=" is compared: "--tiemout=50"
    // is looked up as "--tiemout".
    const std::string name = word.substr(0, word.find('='));
    const std::vector<std::string> known = KnownWords(app);
    // A correctly spelt name can stand in the message too, for instance when its value was
    // refused; it needs no suggestion.
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    const std::string suggestion = DidYouMean(name, known);
    if (!suggestion.empty()) {
      text += suggestion;
      break;
    }
  }
  output.Error(text + (output.Json() ? "" : "\nRun with --help for more information."));
  return kExitUsage;
}

// Scans the raw arguments, because an error of the parse itself must already be printed in the
// form asked for, when options.json may not be set yet.
bool JsonRequested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) return true;
  }
  return false;
}

// Parses the command line, then checks the plant, the traces and the scenario files in that order,
// and starts the runtime and module through Serve only when all of them passed. Each of these
// checks prints its own reason and ends with kExitUsage.
int Main(int argc, char** argv) {
  // The terminal's characters are read as the environment's locale says (UTF-8 names are
  // typed and edited as characters). Only the character type: numbers keep their "." in any
  // language.
  std::setlocale(LC_CTYPE, "");
  HostOptions options;
  // Named, so that help (and the man page made from it) shows no path of the build.
  CLI::App app{"vcs-host: the connection source on a simulated runtime, played by a graphics client", "vcs-host"};
  app.fallthrough();  // the options may come before or after the mode
  app.get_formatter()->label("SUBCOMMAND", "MODE");
  app.footer(FooterText());
  app.add_option("--module", options.modulePath,
                 "the plug-in to load; default: VCS_MODULE, else the one next to the program, in ../lib/vcs-host or "
                 "in the build tree");
  app.add_option("--plant", options.plantFile, "a plant file (JSON); default: the built-in plant");
  app.add_flag("--json", options.json, "print one JSON object per completion and event");
  app.add_option("--trace", options.trace, "switch the module's traces on: LEVEL[,FLAG...] (or set VCS_TRACE)");
  // The check refuses 0 and anything above the bound during the parse, so later code can rely on 1
  // to kMaxTimeoutMs.
  app.add_option("--timeout", options.timeoutMs, "how long a request may take, in ms (1 to 3600000)")
      ->capture_default_str()
      ->check(CLI::Range(1u, kMaxTimeoutMs));
  app.add_option("--flap-period", options.flapPeriodMs, "ms between status changes of flapping connections (0: none)")
      ->check(CLI::Range(0u, kMaxFlapPeriodMs));
  app.add_flag("--changes", options.changeLines,
               "print notifications as one line per status change: TIME NAME FROM→TO CODE");
  // Accepted in any mode, but only the test mode passes it on.
  app.add_option("--junit", options.junitReport, "(test) write a JUnit XML report of the cases to this file");
  app.add_flag("--print-plant", options.printPlant, "print the plant (the built-in one, or --plant) as a plant file");
  app.add_flag("--keep-going", options.keepGoing, "(run) go on after a failing line; the exit status is still 1");
  app.add_flag("--version", options.version, "print the program's version, the module file and its build id");
  // The callbacks run inside app.parse and do no more than note the mode; the work starts after
  // the parse, when every option has its value.
  app.add_subcommand("demo", "a guided tour through every operation")->group("Modes")->callback([&] {
    options.mode = "demo";
  });
  app.add_subcommand("shell", "verbs from the terminal or a pipe")->group("Modes")->callback([&] {
    options.mode = "shell";
  });
  CLI::App* run = app.add_subcommand("run", "verbs from a file, one per line; stops at the first failing line");
  run->group("Modes");
  run->add_option("FILE", options.script, "the script; - reads it from standard input")->required();
  run->callback([&] { options.mode = "run"; });
  CLI::App* watch = app.add_subcommand("watch", "a live table of the status of connections (q or Ctrl-C leaves)");
  watch->group("Modes");
  watch->add_option("PATTERN", options.watched, "connections or patterns (PLANT1::*), changes=N, within=MS")
      ->required();
  watch->callback([&] { options.mode = "watch"; });
  CLI::App* test = app.add_subcommand("test", "run the cases of scenario files; exit 1 when a case fails");
  test->group("Modes");
  test->add_option("FILE", options.scenarioFiles, "scenario files")->required();
  test->callback([&] { options.mode = "test"; });
#ifdef VCS_HOST_SERVE
  AddServeMode(app, options.serve, [&] { options.mode = "serve"; });
#endif
  // No mode is allowed here because --version and --print-plant need none; its absence in other
  // cases is caught further down.
  app.require_subcommand(0, 1);
  HostOutput early(JsonRequested(argc, argv));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // CallForHelp is itself a kind of ParseError, so its handler must stay first, or --help would
    // be reported as a usage error.
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    return UsageError(app, error, argc, argv, early);
  }
  HostOutput output(options.json);
  if (options.version) {
    std::cout << VersionText(options);
    return 0;
  }
  // Without a mode and --print-plant the plant is not loaded, so the message is about the missing
  // mode and not about a plant file.
  const std::optional<PlantDefinition> plant =
      options.mode.empty() && !options.printPlant ? std::nullopt : LoadPlant(options, output);
  // Comes before the mode is looked at: with --print-plant a given mode is not run.
  if (options.printPlant) {
    if (!plant) return kExitUsage;
    // The built-in plant is printed from its own text; a plant file is written anew from what was
    // loaded, so its layout may differ from the file's.
    std::cout << (options.plantFile.empty() ? DefaultPlantText() : PlantFileText(*plant));
    return 0;
  }
  if (options.mode.empty()) {
    output.Error("give a mode: demo, shell, run FILE, watch PATTERN, test FILE or serve (see --help)");
    return kExitUsage;
  }
  if (!plant) return kExitUsage;
  if (options.mode == "demo" && !options.plantFile.empty() && !PlantCarriesTour(*plant, options, output)) {
    return kExitUsage;
  }
  if (!ConfigureTrace(options, output)) return kExitUsage;
  // Other modes get an empty list rather than nullopt, which leaves nullopt to mean one thing: a
  // scenario file could not be used.
  const std::optional<std::vector<ScenarioFile>> scenarios =
      options.mode == "test" ? LoadScenarios(options, output) : std::vector<ScenarioFile>{};
  if (!scenarios) return kExitUsage;
  return Serve(options, *plant, *scenarios, output);
}

}  // namespace
}  // namespace vcs_host

int main(int argc, char** argv) { return vcs_host::Main(argc, argv); }
