// Fuzz target: the host's verb parser and its script runner against the plug-in. An input is
// a few lines of text. Each line goes through the verb parser; the lines are then run as a
// piped shell session on a fresh component over the built-in plant. Lines that only pass
// time (a long wait, a late fault) are left out so that an input stays short. The host must
// neither crash nor be left with a request the module never finished, and once the session
// and its component are gone everything the module, the runtime and the host made is freed.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/support/end_state.h"
#include "platform/os/environment.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "tools/vcs_host/default_plant.h"
#include "tools/vcs_host/host_output.h"
#include "tools/vcs_host/host_session.h"
#include "tools/vcs_host/module_library.h"
#include "tools/vcs_host/script_runner.h"
#include "tools/vcs_host/simulated_plant.h"
#include "tools/vcs_host/verb_parser.h"

namespace {

constexpr std::size_t kMaxLines = 12;
constexpr std::uint32_t kMaxWaitMs = 20;
constexpr std::chrono::milliseconds kMaxDelay{30};

// Loaded once and never closed: the fuzzer's coverage tables point into the library.
vcs_host::ModuleLibrary& Module() {
  static vcs_host::ModuleLibrary* module = [] {
    std::string error;
    std::unique_ptr<vcs_host::ModuleLibrary> opened = vcs_host::ModuleLibrary::Open(VCS_PLUGIN_PATH, &error);
    if (!opened) {
      std::fprintf(stderr, "the plug-in cannot be used: %s\n", error.c_str());
      std::abort();
    }
    opened->KeepLoaded();
    return opened.release();
  }();
  return *module;
}

// A line that would only make the input slow.
bool Slow(const vcs_host::Verb& verb) {
  if (verb.kind == vcs_host::VerbKind::kWait) return verb.milliseconds > kMaxWaitMs;
  return verb.fault && verb.fault->delay && *verb.fault->delay > kMaxDelay;
}

void Fail(const std::string& why, const std::string& script) {
  std::fprintf(stderr, "host_script_fuzz: %s\nscript:\n%s\n", why.c_str(), script.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv("VCS_WAIT_LIMIT_MS") == nullptr) vcs_os::SetEnvironment("VCS_WAIT_LIMIT_MS", "200");
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();  // the session's tables
  Module();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  std::string script;
  std::string line;
  for (std::size_t count = 0; count < kMaxLines && std::getline(input, line); ++count) {
    const vcs_host::ParsedLine parsed = vcs_host::ParseVerbLine(line);
    if (parsed.verb && !parsed.error.empty()) Fail("a verb with an error", line);
    if (parsed.verb && Slow(*parsed.verb)) continue;
    script += line + "\n";
  }

  std::string error;
  const client::FrameworkValues before = client::FrameworkValues::Now();
  if (!vcs_host::SimulatedPlant::Install(vcs_host::DefaultPlant(), &error)) Fail("the built-in plant: " + error, "");
  HmiGfx::IConnectionSource* source = nullptr;
  Module().CreateConnectionSource("fuzz", &source);
  if (source == nullptr) Fail("no component", "");
  bool stuck = false;
  {
    vcs_host::HostOutput output(true);
    vcs_host::HostSession session(source, output, vcs_host::HostSession::Options{std::chrono::milliseconds(2000), {}});
    std::istringstream lines(script);
    vcs_host::RunPipedShell(session, output, lines);
    stuck = session.Stuck();
  }
  if (stuck) Fail("a request never ended", script);
  source->Release();
  vcs_host::SimulatedPlant::Uninstall();
  std::vector<std::string> problems;
  fuzz_support::CheckEndState(before, std::chrono::seconds(5), problems);
  if (!problems.empty()) Fail(problems.front(), script);
  return 0;
}
