// SimRuntimeFixture: a gtest fixture that runs each test against the simulated runtime and the
// "SystemSource" plug-in, with a small standard plant.
//
// The standard plant, built in SetUp (identifiers are {system id, 20, number, 0, 0, element id}):
//
//   system PLANT1 (id 1), system-source name "PLANT1::", REF {1, 0, 0, 0, 0, 0}
//     PLANT1::PLC1     number 1  address "192.168.1.10"  enabled   kStatusConnected
//                      parameters ip=192.168.1.10, rack=0, slot=2
//     PLANT1::PLC2     number 2  address "192.168.1.11"  enabled   kStatusConnected
//                      parameters ip=192.168.1.11, rack=0, slot=1
//     PLANT1::Drive7   number 3  address "192.168.1.20"  disabled  kStatusDisabled
//                      parameters ip=192.168.1.20, station=7
//   system PLANT2 (id 2), system-source name "PLANT2::", REF {2, 0, 0, 0, 0, 0}
//     PLANT2::PLC1     number 1  address "10.0.0.10"     enabled   kStatusConnected
//                      parameters ip=10.0.0.10, rack=0, slot=2
//     PLANT2::Scanner  number 2  address "10.0.0.20"     enabled   kStatusDisturbed
//                      parameters ip=10.0.0.20, port=102
//     PLANT2::Gateway  number 3  address "10.0.0.1"      enabled   kStatusConnected
//                      parameters ip=10.0.0.1
//
// So PLANT2::Scanner is {2, 20, 2, 0, 0, 0}. The short name PLC1 exists in both systems. Other
// fields keep the ConnectionModel defaults (type "TCP/IP", interface "Ethernet 1", cycle 1000 ms,
// driver 1).
//
// TearDown waits until the runtime is idle, drops the requests that a kNeverAnswer fault parked,
// and expects every count of SimRuntime::Counts() to be 0 and no system-source object to be
// alive; then it clears the status listener and resets the runtime, the wait hooks of the
// foundation, the trace settings and the plug-in's availability. Release what your test holds (subscriptions ended, interfaces, sinks)
// before TearDown runs: objects kept in members of a derived fixture are destroyed only after it,
// so release them in your own TearDown before calling SimRuntimeFixture::TearDown().
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "host/hmi_variables.h"
#include "platform/sim_runtime/sim_runtime.h"

namespace sim_test {

namespace plant {
inline constexpr std::uint32_t kPlant1Id = 1;
inline constexpr std::uint32_t kPlant2Id = 2;
inline constexpr const char* kPlant1 = "PLANT1";
inline constexpr const char* kPlant2 = "PLANT2";
inline constexpr const char* kPlant1Plc1 = "PLANT1::PLC1";
inline constexpr const char* kPlant1Plc2 = "PLANT1::PLC2";
inline constexpr const char* kPlant1Drive7 = "PLANT1::Drive7";  // disabled
inline constexpr const char* kPlant2Plc1 = "PLANT2::PLC1";
inline constexpr const char* kPlant2Scanner = "PLANT2::Scanner";  // disturbed
inline constexpr const char* kPlant2Gateway = "PLANT2::Gateway";
// A name that looks like a connection but is not in the plant.
inline constexpr const char* kUnknownConnection = "PLANT1::Nowhere";
}  // namespace plant

// Builds the standard plant into an empty model.
void BuildStandardPlant(sim::SimRuntime& runtime);

// The identifier of a connection ("SYS::NAME") with element id 0; a failure of the test (and
// the invalid identifier) when the plant has no such connection. Usable outside a test body,
// for example in a table of cases.
PerixIdentifierVar IdOf(const std::string& fullName);
// A host list of the identifiers of the named connections, in the order given.
DynVar IdsOf(std::initializer_list<std::string> fullNames);

// Fault shorthands; combine with Sticky() for every call until the faults are cleared.
sim::Fault Refuse(std::uint32_t code = sim::kCodeInvalidArgument);
sim::Fault FailResult(std::uint32_t code = sim::kCodeInvalidArgument);
sim::Fault NullList();
sim::Fault NeverAnswer();
sim::Fault Late(std::chrono::milliseconds delay);
sim::Fault Parts(std::uint32_t parts);
sim::Fault PartsFromThreads(std::uint32_t parts);
sim::Fault InterfaceMissing(std::uint32_t code = sim::kCodeNotRunning);
sim::Fault InterfaceNull();
sim::Fault Sticky(sim::Fault fault);

// Counts notifications from any thread and lets a test wait for a number of them (bounded).
class NotificationCounter {
 public:
  void Notify();
  bool WaitFor(std::uint32_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  std::uint32_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint32_t count_ = 0;  // guarded by mutex_
};

class SimRuntimeFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static sim::SimRuntime& Sim() { return sim::SimRuntime::Instance(); }

  static PerixIdentifierVar Id(const std::string& fullName) { return IdOf(fullName); }
  static std::array<std::uint32_t, 6> IdParts(const std::string& fullName) { return IdOf(fullName).parts(); }
  static DynVar Ids(std::initializer_list<std::string> fullNames) { return IdsOf(fullNames); }

  static void Inject(sim::Operation operation, const sim::Fault& fault) { Sim().InjectFault(operation, fault); }
  // The calls of one operation the runtime received so far, in order.
  static std::vector<sim::JournalEntry> Calls(sim::Operation operation);
  // The current status of a connection (a failure of the test when it is unknown).
  static std::uint32_t StatusOf(const std::string& fullName);

 private:
  std::uint32_t savedTraceSettings_ = 0;
};

}  // namespace sim_test

namespace sim {
// Readable gtest output for count comparisons.
void PrintTo(const Tracking& counts, std::ostream* out);
void PrintTo(Operation operation, std::ostream* out);
}  // namespace sim
