// vcs-host: loads the connection source plug-in the way the framework does, sets up a
// plant in the simulated runtime and plays a graphics client: a guided tour (demo), an
// interactive shell, or a script of verbs (run FILE).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/trace/trace_control.h"
#include "tools/vcs_host/default_plant.h"
#include "tools/vcs_host/demo_tour.h"
#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/host_session.h"
#include "tools/vcs_host/module_library.h"
#include "tools/vcs_host/plant_loader.h"
#include "tools/vcs_host/result_names.h"
#include "tools/vcs_host/script_runner.h"
#include "tools/vcs_host/simulated_plant.h"
#include "tools/vcs_host/status_flapper.h"

namespace vcs_host {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct HostOptions {
  std::string modulePath = DefaultModulePath();
  std::string plantFile;
  bool json = false;
  std::string trace;
  std::uint32_t timeoutMs = 5000;
  std::optional<std::uint32_t> flapPeriodMs;
  bool printPlant = false;
  std::string mode;
  std::string script;
};

std::optional<PlantDefinition> LoadPlant(const HostOptions& options) {
  if (options.plantFile.empty()) return DefaultPlant();
  PlantLoadResult result = LoadPlantFile(options.plantFile);
  if (!result.plant) std::cerr << result.error << "\n";
  return result.plant;
}

bool ConfigureTrace(const HostOptions& options) {
  if (options.trace.empty()) {
    if (std::getenv("VCS_TRACE") == nullptr) trace_standin::SetSettings(0);
    return true;
  }
  std::string error;
  if (trace_standin::Configure(options.trace, &error)) return true;
  std::cerr << "--trace " << options.trace << ": " << error << "\n";
  return false;
}

int RunMode(const HostOptions& options, HostSession& session, HostOutput& output) {
  if (options.mode == "demo") return RunDemo(session, output);
  if (options.mode == "run") return RunScript(session, output, options.script);
  return RunShell(session, output, std::cin, isatty(STDIN_FILENO) != 0);
}

// Everything after the plant is loaded: module, component, session, and the way back.
int Serve(const HostOptions& options, const PlantDefinition& plant) {
  HostOutput output(options.json);
  std::string error;
  const std::optional<std::vector<std::string>> flapping = SimulatedPlant::Install(plant, &error);
  if (!flapping) {
    output.Error(error);
    return kExitFailure;
  }
  std::unique_ptr<ModuleLibrary> module = ModuleLibrary::Open(options.modulePath, &error);
  if (!module) {
    output.Error(error + "\n(give the plug-in with --module PATH)");
    SimulatedPlant::Uninstall();
    return kExitFailure;
  }
  HmiGfx::IConnectionSource* source = nullptr;
  const CFRESULT created = module->CreateConnectionSource("vcs-host", &source);
  if (source == nullptr) {
    output.Error("the module created no connection source: " + HexCode(created) + " " + ResultName(created));
    SimulatedPlant::Uninstall();
    return kExitFailure;
  }
  int status = 0;
  bool stuck = false;
  {
    StatusFlapper flapper(*flapping, std::chrono::milliseconds(options.flapPeriodMs.value_or(plant.flapPeriodMs)));
    HostSession session(source, output, HostSession::Options{std::chrono::milliseconds(options.timeoutMs)});
    status = RunMode(options, session, output);
    stuck = session.Stuck();
  }
  if (stuck) {
    // A request that never ended still runs in the module: releasing the component would
    // wait for its worker forever.
    output.Error("leaving without unloading the module: a request is still running in it");
    std::fflush(nullptr);
    std::_Exit(status == 0 ? kExitFailure : status);
  }
  source->Release();
  SimulatedPlant::Uninstall();
  return status;
}

int Main(int argc, char** argv) {
  HostOptions options;
  CLI::App app{"vcs-host: the connection source on a simulated runtime, played by a graphics client"};
  app.add_option("--module", options.modulePath, "the plug-in to load")->capture_default_str();
  app.add_option("--plant", options.plantFile, "a plant file (JSON); default: the built-in plant");
  app.add_flag("--json", options.json, "print one JSON object per completion and event");
  app.add_option("--trace", options.trace, "switch the module's traces on: LEVEL[,FLAG...] (or set VCS_TRACE)");
  app.add_option("--timeout", options.timeoutMs, "how long a request may take, in ms")->capture_default_str();
  app.add_option("--flap-period", options.flapPeriodMs, "ms between status changes of flapping connections (0: none)");
  app.add_flag("--print-plant", options.printPlant, "print the built-in plant as a plant file and end");
  app.add_subcommand("demo", "a guided tour through every operation")->callback([&] { options.mode = "demo"; });
  app.add_subcommand("shell", "verbs from the terminal or a pipe")->callback([&] { options.mode = "shell"; });
  CLI::App* run = app.add_subcommand("run", "verbs from a file, one per line; stops at the first failing line");
  run->add_option("FILE", options.script, "the script")->required();
  run->callback([&] { options.mode = "run"; });
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : kExitUsage;
  }
  if (options.printPlant) {
    std::cout << DefaultPlantText();
    return 0;
  }
  if (options.mode.empty()) {
    std::cerr << "give a mode: demo, shell or run FILE (see --help)\n";
    return kExitUsage;
  }
  const std::optional<PlantDefinition> plant = LoadPlant(options);
  if (!plant) return kExitUsage;
  if (!ConfigureTrace(options)) return kExitUsage;
  return Serve(options, *plant);
}

}  // namespace
}  // namespace vcs_host

int main(int argc, char** argv) { return vcs_host::Main(argc, argv); }
