// The fixture's set-up and tear-down, and its small helpers.
#include "tests/support/sim_runtime_fixture.h"

#include "platform/foundation/foundation_control.h"
#include "platform/system_source/system_source_control.h"
#include "platform/trace/trace_control.h"
#include "tests/support/hang_guard.h"

namespace sim_test {

// Counts under the lock and wakes the waiters after releasing it, so a woken thread does not run
// straight into a mutex that is still held.
void NotificationCounter::Notify() {
  {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  changed_.notify_all();
}

bool NotificationCounter::WaitFor(std::uint32_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The count is a running total that is never set back, so notifications that came before the
  // call satisfy the wait too: after two of them, WaitFor(2) returns true at once. On timeout the
  // result is false.
  return changed_.wait_for(lock, timeout, [&] { return count_ >= count; });
}

std::uint32_t NotificationCounter::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

void SimRuntimeFixture::SetUp() {
  // Saved before the test can change it, for TearDown to restore.
  savedTraceSettings_ = trace_standin::Settings();
  Sim().Reset();
  Sim().Install();
  system_source_standin::SetAvailable(true);
  system_source_standin::Install();
  BuildStandardPlant(Sim());
}

void SimRuntimeFixture::TearDown() {
  EXPECT_TRUE(Sim().WaitIdle()) << "the simulated runtime still had answers to deliver";
  // What a kNeverAnswer fault parked is the runtime's own hold, not a leak of the test subject.
  Sim().ReleaseUnanswered();
  EXPECT_EQ(Sim().Counts(), sim::Tracking{})
      << "runtime objects, replies or sinks still referenced (or a subscription not ended)";
  // A broker ends on a module thread after the last release returned; its system source goes
  // last, after its worker's thread object.
  EXPECT_TRUE(WaitUntil([] { return system_source_standin::LiveObjects() == 0; }))
      << "system-source objects still referenced: " << system_source_standin::LiveObjects();

  Sim().SetStatusListener(nullptr);
  Sim().Reset();
  Sim().Uninstall();
  system_source_standin::Uninstall();
  system_source_standin::SetAvailable(true);
  norv_standin::ClearWaitHooks();
  trace_standin::SetSettings(savedTraceSettings_);
}

PerixIdentifierVar IdOf(const std::string& fullName) {
  std::optional<PerixIdentifierVar> identifier = sim::SimRuntime::Instance().IdentifierOf(fullName);
  if (!identifier) {
    // ADD_FAILURE records the failure and goes on; the fatal macros return without a value and
    // would not compile in a function that returns one.
    ADD_FAILURE() << "no connection " << fullName << " in the plant";
    return PerixIdentifierVar();
  }
  return *identifier;
}

DynVar IdsOf(std::initializer_list<std::string> fullNames) {
  DynVar list;
  for (const std::string& name : fullNames) list.append(IdOf(name));
  return list;
}

std::vector<sim::JournalEntry> SimRuntimeFixture::Calls(sim::Operation operation) {
  std::vector<sim::JournalEntry> calls;
  for (sim::JournalEntry& entry : Sim().Journal()) {
    if (entry.operation == operation) calls.push_back(std::move(entry));
  }
  return calls;
}

std::uint32_t SimRuntimeFixture::StatusOf(const std::string& fullName) {
  std::optional<sim::ConnectionModel> connection = Sim().FindConnection(fullName);
  if (!connection) {
    ADD_FAILURE() << "no connection " << fullName << " in the plant";
    // The caller goes on with this 0, but the test is already marked as failed.
    return 0;
  }
  return connection->status;
}

}  // namespace sim_test

namespace sim {

// gtest finds PrintTo through the namespace of its argument, so both overloads have to stay in
// sim.
void PrintTo(const Tracking& counts, std::ostream* out) {
  *out << "{liveObjects " << counts.liveObjects << ", heldReplies " << counts.heldReplies << ", heldSinks "
       << counts.heldSinks << ", pendingAnswers " << counts.pendingAnswers << ", activeSubscriptions "
       << counts.activeSubscriptions << "}";
}

void PrintTo(Operation operation, std::ostream* out) { *out << OperationName(operation); }

}  // namespace sim
