// The standard plant of the test fixture and the fault shorthands.
#include "tests/support/sim_runtime_fixture.h"

namespace sim_test {
namespace {

// Takes the short name without its system: "PLC1" with system 1 is what the tests look up as
// PLANT1::PLC1. The enabled flag and the status are not set here, so a caller that needs other
// values changes the returned model before adding it.
sim::ConnectionModel Connection(std::uint32_t system, std::uint32_t number, const char* name, const char* address,
                                std::vector<std::pair<std::string, std::string>> parameters) {
  sim::ConnectionModel connection;
  connection.system = system;
  connection.number = number;
  connection.name = name;
  connection.address = address;
  connection.parameters = std::move(parameters);
  return connection;
}

// Sets the kind alone; the shorthands below fill in the one field that their kind needs.
sim::Fault Make(sim::Fault::Kind kind) {
  sim::Fault fault;
  fault.kind = kind;
  return fault;
}

}  // namespace

void BuildStandardPlant(sim::SimRuntime& runtime) {
  using plant::kPlant1Id;
  using plant::kPlant2Id;
  // The connections below refer to these systems by id.
  runtime.AddSystem({kPlant1Id, plant::kPlant1});
  runtime.AddSystem({kPlant2Id, plant::kPlant2});

  runtime.AddConnection(Connection(kPlant1Id, 1, "PLC1", "192.168.1.10",
                                   {{"ip", "192.168.1.10"}, {"rack", "0"}, {"slot", "2"}}));
  runtime.AddConnection(Connection(kPlant1Id, 2, "PLC2", "192.168.1.11",
                                   {{"ip", "192.168.1.11"}, {"rack", "0"}, {"slot", "1"}}));
  sim::ConnectionModel drive = Connection(kPlant1Id, 3, "Drive7", "192.168.1.20", {{"ip", "192.168.1.20"}, {"station", "7"}});
  // Only the enabled flag differs from the defaults; the status is not set here.
  drive.enabled = false;
  runtime.AddConnection(drive);

  // Same short name and number as the first connection of PLANT1. Only the system tells them
  // apart, so code that looks at the name or number alone picks the wrong one.
  runtime.AddConnection(Connection(kPlant2Id, 1, "PLC1", "10.0.0.10", {{"ip", "10.0.0.10"}, {"rack", "0"}, {"slot", "2"}}));
  sim::ConnectionModel scanner = Connection(kPlant2Id, 2, "Scanner", "10.0.0.20", {{"ip", "10.0.0.20"}, {"port", "102"}});
  // The connection stays enabled, which gives the plant one that is disturbed without being
  // switched off.
  scanner.status = sim::kStatusDisturbed;
  runtime.AddConnection(scanner);
  runtime.AddConnection(Connection(kPlant2Id, 3, "Gateway", "10.0.0.1", {{"ip", "10.0.0.1"}}));
}

// The code is carried in the fault and defaults, in the header, to the invalid-argument code.
sim::Fault Refuse(std::uint32_t code) {
  sim::Fault fault = Make(sim::Fault::Kind::kRefuse);
  fault.code = code;
  return fault;
}

sim::Fault FailResult(std::uint32_t code) {
  sim::Fault fault = Make(sim::Fault::Kind::kFailResult);
  fault.code = code;
  return fault;
}

sim::Fault NullList() { return Make(sim::Fault::Kind::kNullList); }
sim::Fault NeverAnswer() { return Make(sim::Fault::Kind::kNeverAnswer); }

// The delay travels in the fault; nothing waits here.
sim::Fault Late(std::chrono::milliseconds delay) {
  sim::Fault fault = Make(sim::Fault::Kind::kLate);
  fault.delay = delay;
  return fault;
}

sim::Fault Parts(std::uint32_t parts) {
  sim::Fault fault = Make(sim::Fault::Kind::kParts);
  fault.parts = parts;
  return fault;
}

// Carries the same count as Parts; only the kind differs.
sim::Fault PartsFromThreads(std::uint32_t parts) {
  sim::Fault fault = Make(sim::Fault::Kind::kPartsFromThreads);
  fault.parts = parts;
  return fault;
}

sim::Fault InterfaceMissing(std::uint32_t code) {
  sim::Fault fault = Make(sim::Fault::Kind::kInterfaceMissing);
  fault.code = code;
  return fault;
}

sim::Fault InterfaceNull() { return Make(sim::Fault::Kind::kInterfaceNull); }

// Works on its own copy, so it can wrap any shorthand, as in Sticky(Refuse()), and a fault the
// caller keeps stays as it was.
sim::Fault Sticky(sim::Fault fault) {
  fault.sticky = true;
  return fault;
}

}  // namespace sim_test
