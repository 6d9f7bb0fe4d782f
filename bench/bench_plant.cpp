/*
 * Fills the simulated runtime with a generated plant and builds the names and references that ask
 * for its connections. Place decides system and number for all of them, so index i means the same
 * connection in each. A request should use no more connections than were installed last, since the
 * two list builders do not check.
 */
#include "bench/bench_plant.h"

#include <utility>

#include "platform/sim_runtime/sim_runtime.h"

namespace bench {

namespace {

std::string SystemName(std::uint32_t system) { return "SYS" + std::to_string(system); }

// The i-th connection (0-based) round-robin over the systems: its system id and number.
std::pair<std::uint32_t, std::uint32_t> Place(std::uint32_t index) {
  // With four systems, index 0 gives system 1, number 1; index 3 gives system 4, number 1; index 4
  // is back at system 1 with number 2.
  return {index % kBenchSystems + 1, index / kBenchSystems + 1};
}

}  // namespace

void InstallPlant(std::uint32_t connections) {
  sim::SimRuntime& runtime = sim::SimRuntime::Instance();
  // Waits first, so that the reset does not pull the plant from under requests still running.
  runtime.WaitIdle();
  runtime.Reset();
  for (std::uint32_t system = 1; system <= kBenchSystems; ++system) runtime.AddSystem({system, SystemName(system)});
  for (std::uint32_t i = 0; i < connections; ++i) {
    const auto [system, number] = Place(i);
    sim::ConnectionModel connection;
    connection.system = system;
    connection.number = number;
    connection.name = "C" + std::to_string(number);
    // Splitting the number at 250 keeps the last part below 250: number 251 of system 2 becomes
    // 10.2.1.1.
    connection.address = "10." + std::to_string(system) + "." + std::to_string(number / 250) + "." +
                         std::to_string(number % 250);
    connection.parameters = {{"ip", connection.address}, {"rack", "0"}, {"slot", "2"}};
    runtime.AddConnection(std::move(connection));
  }
}

std::vector<std::wstring> ConnectionNames(std::uint32_t count) {
  std::vector<std::wstring> names;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto [system, number] = Place(i);
    const std::string name = SystemName(system) + "::C" + std::to_string(number);
    // Widens character by character, which is enough because the names hold only ASCII.
    names.emplace_back(name.begin(), name.end());
  }
  return names;
}

std::vector<client::RefParts> ConnectionRefs(std::uint32_t count) {
  std::vector<client::RefParts> refs;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto [system, number] = Place(i);
    refs.push_back({system, 20, number, 0, 0, 0});
  }
  return refs;
}

}  // namespace bench
