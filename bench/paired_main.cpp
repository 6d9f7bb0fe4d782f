// Paired A/B timings: the module and its floor in bursts back to back, in random order, many
// pairs; each pair gives one ratio (module burst / floor burst), and the median ratio with its
// middle half (25th to 75th percentile) is what is reported. On a shared machine whose speed
// changes from second to second, two bursts a few milliseconds apart meet the same machine,
// where medians of separate runs do not. scripts/bench runs this pinned to one core and to
// three and prints the table. Output: one JSON object.
// Usage: vcs_paired [PAIRS [FIGURE...]]  (30 pairs; every figure: sequential, sequential_by_name,
// inflight256, read_answer1000, storm1, storm10)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <sched.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_lists.h"
#include "bench/bench_plant.h"
#include "bench/client_window.h"
#include "bench/module_client.h"
#include "bench/notification_storm.h"
#include "bench/process_cpu.h"
#include "bench/read_answer_floor.h"
#include "bench/request_floor.h"
#include "commands/connection_read_command_base.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Interpolates linearly between the two sorted values nearest to position q * (n - 1). With 30
// values and q = 0.25 the position is 7.25, so the result is value 7 plus a quarter of the step to
// value 8. Takes its own copy, so sorting leaves the caller's run order as it was. q must lie in 0
// to 1; an empty list gives 0.
double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(at);
  // At q = 1 low is already the last index, so low + 1 would point past the end without the clamp.
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// One burst: runs the work and returns what it is measured by (seconds unless said otherwise).
using Burst = std::function<double()>;

// The three lists run in parallel: ratios[i] is module[i] / floor[i] of pair i, whichever of the
// two ran first.
struct PairedFigure {
  std::string name;
  std::vector<double> ratios;
  std::vector<double> module;
  std::vector<double> floor;
};

// One generator for the whole run, seeded once from the system, so the order of the bursts differs
// between runs. It has no lock; only RunPairs draws from it, on the main thread.
std::mt19937& Random() {
  static std::mt19937 random(std::random_device{}());
  return random;
}

// Calls each burst pairs + 1 times and drops what the first call returns. A burst that keeps
// records of its own, as those in Storm do, has to discard its first record to match.
PairedFigure RunPairs(const std::string& name, int pairs, const Burst& module, const Burst& floor) {
  PairedFigure figure{name, {}, {}, {}};
  module();  // warm both up outside the pairs
  floor();
  for (int i = 0; i < pairs; ++i) {
    double m = 0;
    double f = 0;
    // A fresh coin toss per pair, so that neither side always gains or suffers from running
    // second.
    if (Random()() % 2 == 0) {
      m = module();
      f = floor();
    } else {
      f = floor();
      m = module();
    }
    figure.module.push_back(m);
    figure.floor.push_back(f);
    // A floor burst of 0 gives ratio 0, since infinity or NaN could not be written as a JSON
    // number. Such a pair still counts in the quantiles.
    figure.ratios.push_back(f > 0 ? m / f : 0);
  }
  return figure;
}

// perUnit turns a burst's seconds into seconds per request or row; the ratios need no scaling
// because it would cancel out. The median ratio is taken over the pairs and need not equal
// module_median / floor_median. extra is placed right before the closing brace, so it is either
// empty or begins with a comma.
std::string Json(const PairedFigure& figure, double perUnit, const std::string& extra) {
  char text[512];
  std::snprintf(text, sizeof text,
                "{\"name\": \"%s\", \"pairs\": %zu, \"median\": %.4f, \"q1\": %.4f, \"q3\": %.4f, "
                "\"module_median\": %.6g, \"floor_median\": %.6g, \"floor_q1\": %.6g, \"floor_q3\": %.6g%s}",
                figure.name.c_str(), figure.ratios.size(), Quantile(figure.ratios, 0.5),
                Quantile(figure.ratios, 0.25), Quantile(figure.ratios, 0.75),
                Quantile(figure.module, 0.5) / perUnit, Quantile(figure.floor, 0.5) / perUnit,
                Quantile(figure.floor, 0.25) / perUnit, Quantile(figure.floor, 0.75) / perUnit, extra.c_str());
  return text;
}

// ---- requests ----

constexpr int kSequentialRequests = 200;
// Must stay a multiple of kClientThreads: each thread sends 2048 / 4 = 512 requests, while main
// divides the burst by the full 2048.
constexpr int kBatchRequests = 2048;
constexpr int kClientThreads = 4;

// Wall time, so waiting for other threads counts as well as computing.
double Timed(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Seconds(Clock::now() - start);
}

// kBatchRequests requests from kClientThreads threads, each keeping its share of inFlight posted.
double InFlightBurst(std::vector<std::unique_ptr<ClientWindow>>& windows,
                     const std::vector<std::function<void()>>& submits, int inFlight) {
  // Starting and joining the threads falls inside the timing, at the same cost for module and
  // floor.
  return Timed([&] {
    std::vector<std::thread> threads;
    for (int i = 0; i < kClientThreads; ++i) {
      // i is copied because the loop goes on changing it while the thread runs. The rest can be
      // captured by reference, as the threads are joined before this scope ends.
      threads.emplace_back([&, i] {
        for (int n = 0; n < kBatchRequests / kClientThreads; ++n) {
          // With inFlight 256 each of the four threads may have 64 requests posted.
          windows[i]->Acquire(inFlight / kClientThreads);
          submits[i]();
        }
        // Waits for the thread's last callbacks, so the burst covers whole requests and none runs
        // on into the next burst.
        windows[i]->WaitIdle();
      });
    }
    for (std::thread& thread : threads) thread.join();
  });
}

// byName changes both sides together: the module gets names instead of references, and the floor
// adds its lookup round trip. The items are built here once, outside the timing.
PairedFigure Sequential(int pairs, bool byName) {
  SourceClient client;
  const client::Variant items =
      byName ? client::NameItems(ConnectionNames(1)) : client::RefItems(ConnectionRefs(1));
  RequestFloor floor;
  ClientWindow window;
  const Burst module = [&] {
    return Timed([&] {
      for (int i = 0; i < kSequentialRequests; ++i) {
        client.Run([&] { client.source->GetConnectionStatus(items.Get(), &client.callback); });
      }
    });
  };
  const Burst plain = [&] {
    return Timed([&] {
      for (int i = 0; i < kSequentialRequests; ++i) {
        // A limit of one, followed by WaitIdle, keeps a single request on the road, to match the
        // module's burst.
        window.Acquire(1);
        floor.Post(&window, byName);
        window.WaitIdle();
      }
    });
  };
  return RunPairs(byName ? "sequential_by_name" : "sequential", pairs, module, plain);
}

// Each client thread gets a window, callback and source of its own; only the items are shared, and
// they are not changed during the run.
PairedFigure InFlight256(int pairs) {
  const client::Variant items = client::RefItems(ConnectionRefs(1));
  std::vector<std::unique_ptr<ClientWindow>> moduleWindows;
  std::vector<std::unique_ptr<WindowCallback>> callbacks;
  std::vector<HmiGfx::IConnectionSource*> sources;
  std::vector<std::function<void()>> moduleSubmits;
  std::vector<std::unique_ptr<ClientWindow>> floorWindows;
  std::vector<std::function<void()>> floorSubmits;
  // Declared after floorWindows and so destroyed before them, because its worker calls Complete on
  // those windows.
  RequestFloor floor;
  for (int i = 0; i < kClientThreads; ++i) {
    moduleWindows.push_back(std::make_unique<ClientWindow>());
    // The callback refers to the window itself. The windows are held by unique_ptr, so they stay
    // in place when the vector grows.
    callbacks.push_back(std::make_unique<WindowCallback>(*moduleWindows.back()));
    sources.push_back(ModuleSession::Instance().NewSource());
    moduleSubmits.push_back([source = sources.back(), callback = callbacks.back().get(), &items] {
      source->GetConnectionStatus(items.Get(), callback);
    });
    floorWindows.push_back(std::make_unique<ClientWindow>());
    floorSubmits.push_back([&floor, window = floorWindows.back().get()] { floor.Post(window, false); });
  }
  PairedFigure figure = RunPairs(
      "inflight256", pairs, [&] { return InFlightBurst(moduleWindows, moduleSubmits, 256); },
      [&] { return InFlightBurst(floorWindows, floorSubmits, 256); });
  // An idle window does not yet mean that the module has dropped its reference to the callback.
  // Waits until only the local reference is left, as the callbacks are freed when this function
  // returns.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    while (callbacks[i]->References() > 1) std::this_thread::yield();
    sources[i]->Release();
  }
  return figure;
}

// ---- read answer ----

constexpr std::uint32_t kReadRows = 1000;

PairedFigure ReadAnswer(int pairs) {
  const ReadInputs inputs(kReadRows);
  BorrowingReader reader;
  const HmiGfx::ReadCallbackChannel channel(&reader);
  const FloorReadInputs floorInputs(kReadRows);
  // main divides this figure by 5.0 * kReadRows, so a change here needs the same change there.
  constexpr int kAnswers = 5;
  return RunPairs(
      "read_answer1000", pairs,
      [&] {
        return Timed([&] {
          for (int i = 0; i < kAnswers; ++i) {
            // Declared inside the loop so that destroying the answer is timed too, as it is for
            // the floor.
            HmiGfx::ReadCallbackChannel::Variants variants;
            HmiGfx::CConnectionReadCommandBase::BuildReadReply(inputs.names, inputs.unresolved, CF_S_OK,
                                                               inputs.lists, variants);
            channel.HandOver(variants);
          }
        });
      },
      [&] {
        return Timed([&] {
          for (int i = 0; i < kAnswers; ++i) {
            FloorAnswer answer = BuildFloorReadAnswer(floorInputs);
            // Emits no instruction, but makes the compiler assume the answer is read, so it cannot
            // leave out building it.
            asm volatile("" : : "r"(&answer) : "memory");
          }
        });
      });
}

// ---- notification storm ----

constexpr std::uint32_t kStormItems = 10000;
constexpr std::uint32_t kStormChanges = 1000;

// Takes medians over the storms of each side, but sums expected and received rows over both, so
// rows lost on either side show up as a difference between the two totals.
std::string StormJson(const PairedFigure& figure, const std::vector<StormFigures>& module,
                      const std::vector<StormFigures>& floor, double moduleBytes, double floorBytes) {
  std::vector<double> moduleCpu, floorCpu, changeSeconds, firstClient;
  std::uint64_t expected = 0, received = 0;
  for (const StormFigures& f : module) {
    moduleCpu.push_back(f.cpuNsPerRow);
    changeSeconds.push_back(f.changeSeconds);
    firstClient.push_back(f.firstClientSeconds);
    expected += f.expectedRows;
    received += f.receivedRows;
  }
  std::vector<double> floorChangeSeconds;
  for (const StormFigures& f : floor) {
    floorCpu.push_back(f.cpuNsPerRow);
    floorChangeSeconds.push_back(f.changeSeconds);
    expected += f.expectedRows;
    received += f.receivedRows;
  }
  char extra[640];
  std::snprintf(extra, sizeof extra,
                ", \"module_cpu_ns_per_row\": %.1f, \"floor_cpu_ns_per_row\": %.1f, \"change_seconds\": %.6g, "
                "\"floor_change_seconds\": %.6g, \"module_first_client_seconds\": %.6g, \"expected_rows\": %llu, \"received_rows\": %llu, "
                "\"module_bytes_per_item\": %.0f, \"floor_bytes_per_item\": %.0f",
                Quantile(moduleCpu, 0.5), Quantile(floorCpu, 0.5), Quantile(changeSeconds, 0.5),
                Quantile(floorChangeSeconds, 0.5), Quantile(firstClient, 0.5), static_cast<unsigned long long>(expected),
                static_cast<unsigned long long>(received), moduleBytes, floorBytes);
  // Scale 1: the storm medians stay in seconds per storm.
  return Json(figure, 1.0, extra);
}

std::string Storm(int pairs, std::uint32_t clients) {
  InstallStormPlant(2 * kStormItems);
  // The module's clients on the first half of the plant, the floor's on the second: a change
  // of one storm reaches only its own side's subscriptions.
  std::unique_ptr<StormClients> module = ModuleStormClients(clients, 0, kStormItems);
  std::unique_ptr<StormClients> floor = FloorStormClients(clients, kStormItems, kStormItems);
  if (!module->Subscribed() || !floor->Subscribed()) {
    // The failure goes to stderr and into an object of its own, so the other figures and the JSON
    // as a whole remain usable.
    std::fprintf(stderr, "storm with %u clients: a subscription did not start\n", clients);
    return "{\"name\": \"storm" + std::to_string(clients) + "\", \"failed\": true}";
  }
  std::vector<StormFigures> moduleRuns, floorRuns;
  const PairedFigure figure = RunPairs(
      "storm" + std::to_string(clients), pairs,
      [&] {
        // Keeps the full figures for StormJson, while the pair is judged by the time until the
        // last client was done.
        moduleRuns.push_back(module->Run(kStormChanges));
        return moduleRuns.back().lastClientSeconds;
      },
      [&] {
        floorRuns.push_back(floor->Run(kStormChanges));
        return floorRuns.back().lastClientSeconds;
      });
  // The first storm of each side warmed up outside the pairs.
  moduleRuns.erase(moduleRuns.begin());
  floorRuns.erase(floorRuns.begin());
  // Built before the resets below, since BytesPerItem needs both sets of clients alive.
  const std::string json = StormJson(figure, moduleRuns, floorRuns, module->BytesPerItem(), floor->BytesPerItem());
  module.reset();
  floor.reset();
  return json;
}

// Lists the cores this process may run on, such as "0,1,2" when pinned to three, so the output
// shows under which pinning it was made. Gives "?" if the mask cannot be read.
std::string Cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return "?";
  std::string cores;
  for (int i = 0; i < CPU_SETSIZE; ++i) {
    if (!CPU_ISSET(i, &set)) continue;
    if (!cores.empty()) cores += ",";
    cores += std::to_string(i);
  }
  return cores;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  // Text that is not a number reads as 0 and is raised to 1: "vcs_paired storm1" runs every figure
  // with one pair, because names count only from the second argument on.
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  // The min keeps the range valid without arguments: with argc 1 it starts and ends at argv + 1
  // and is empty, which selects every figure.
  std::set<std::string> wanted(argv + std::min(argc, 2), argv + argc);
  const auto want = [&](const char* name) { return wanted.empty() || wanted.count(name) != 0; };
  std::vector<std::string> figures;
  ModuleSession::Instance();  // installs a plant of its own when it starts
  // Has to follow the session's start, whose own plant would otherwise replace this one.
  InstallPlant(64);
  if (want("sequential")) figures.push_back(Json(Sequential(pairs, false), kSequentialRequests, ""));
  if (want("sequential_by_name")) figures.push_back(Json(Sequential(pairs, true), kSequentialRequests, ""));
  if (want("inflight256")) figures.push_back(Json(InFlight256(pairs), kBatchRequests, ""));
  // Five answers of 1000 rows per burst, so the medians come out in seconds per row.
  if (want("read_answer1000")) figures.push_back(Json(ReadAnswer(pairs), 5.0 * kReadRows, ""));
  // The storms come last because they install a plant of their own in place of the 64 connections
  // used above.
  if (want("storm1")) figures.push_back(Storm(pairs, 1));
  if (want("storm10")) figures.push_back(Storm(pairs, 10));
  ModuleSession::Shutdown();
  std::printf("{\"cores\": \"%s\", \"pairs\": %d, \"figures\": [\n  ", Cores().c_str(), pairs);
  // The separator goes before each entry but the first, so an empty list still prints as a valid
  // array.
  for (std::size_t i = 0; i < figures.size(); ++i) std::printf("%s%s", i ? ",\n  " : "", figures[i].c_str());
  std::printf("\n]}\n");
  return 0;
}
