// CHmiRuntime::GetInterface as the simulated runtime serves it: a new reference per call,
// the interface lookup of the service objects, and the two ways an interface can be missing.
#include <gtest/gtest.h>

#include "host/hmi_runtime.h"
#include "tests/platform_sim_runtime/fake_replies.h"
#include "tests/support/sim_runtime_fixture.h"

namespace sim_test {
namespace {

// Ties an interface id to the operation under which its GetInterface calls are journaled and
// faults are injected.
struct ServiceCase {
  const char* label;
  const UuidVar* id;
  sim::Operation operation;
};

// Found by GoogleTest through argument lookup; it shows the label instead of the raw bytes of the
// struct.
void PrintTo(const ServiceCase& service, std::ostream* out) { *out << service.label; }

const ServiceCase kServices[] = {
    {"Connection", &Hmi::IID_IHmiConnection, sim::Operation::GetConnectionInterface},
    {"Name", &Hmi::IID_IName, sim::Operation::GetNameInterface},
    {"TagValue", &Hmi::IID_ITagValue, sim::Operation::GetTagValueInterface},
};

class InterfacesTest : public SimRuntimeFixture, public ::testing::WithParamInterface<ServiceCase> {
 protected:
  std::uint32_t Get(Hmi::IHmiUnknown** out) { return CHmiRuntime::GetInterface(*GetParam().id, out); }
};

TEST_P(InterfacesTest, EachCallGivesAnObjectWithOneReferenceThatAnswersItsIds) {
  Hmi::IHmiUnknown* first = nullptr;
  Hmi::IHmiUnknown* second = nullptr;
  ASSERT_EQ(Get(&first), 0u);
  ASSERT_EQ(Get(&second), 0u);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Two live objects prove that the second call created its own object instead of adding a
  // reference to the first.
  EXPECT_EQ(Sim().Counts().liveObjects, 2);

  void* own = nullptr;
  EXPECT_EQ(first->QueryInterface(*GetParam().id, &own), 0u);
  EXPECT_EQ(own, first);
  void* unknown = nullptr;
  EXPECT_EQ(first->QueryInterface(Hmi::IID_IHmiUnknown, &unknown), 0u);
  EXPECT_EQ(unknown, first);
  // Starts as a non-null pointer so that the check for null proves the failed lookup wrote to it.
  void* other = &other;
  EXPECT_EQ(first->QueryInterface(Hmi::IID_ITagSubscription, &other), 0x80000009u);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(first->QueryInterface(Hmi::IID_IHmiUnknown, nullptr), sim::kCodeInvalidPointer);

  // Two references taken by the lookups, one from GetInterface.
  EXPECT_EQ(first->Release(), 2u);
  EXPECT_EQ(first->Release(), 1u);
  EXPECT_EQ(first->Release(), 0u);
  // The lookups went through the first object only, so a single Release takes this one to zero.
  EXPECT_EQ(second->Release(), 0u);

  // Only the two GetInterface calls appear under this operation; the QueryInterface calls add no
  // entries to it.
  const std::vector<sim::JournalEntry> calls = Calls(GetParam().operation);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].result, 0u);
}

TEST_P(InterfacesTest, MissingGivesTheCodeAndNullWhileNullGivesSuccessAndNull) {
  struct Row {
    sim::Fault fault;
    std::uint32_t result;
  };
  const Row rows[] = {
      {InterfaceMissing(sim::kCodeNotRunning), sim::kCodeNotRunning},
      {InterfaceMissing(sim::kCodeInvalidPointer), sim::kCodeInvalidPointer},
      {InterfaceNull(), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(sim::FaultKindName(row.fault.kind));
    Inject(GetParam().operation, row.fault);
    // Preset to a non-null value, so a call that leaves the output untouched fails the null check.
    Hmi::IHmiUnknown* object = reinterpret_cast<Hmi::IHmiUnknown*>(&object);
    EXPECT_EQ(Get(&object), row.result);
    EXPECT_EQ(object, nullptr);
    // Must be read before the next Service is created, since that adds a newer successful entry
    // behind this one.
    EXPECT_EQ(Calls(GetParam().operation).back().result, row.result);

    Service<Hmi::IHmiUnknown> next(*GetParam().id);  // the fault was for one call
    EXPECT_NE(next.get(), nullptr);
  }
}

TEST_P(InterfacesTest, FaultOfOneServiceLeavesTheOthersAlone) {
  // A sticky fault outlasts one call, so it is still active whichever position the affected
  // service has in the loop.
  Inject(GetParam().operation, Sticky(InterfaceNull()));
  for (const ServiceCase& other : kServices) {
    Service<Hmi::IHmiUnknown> service(*other.id);
    // Compares two booleans: with the fault on Name, the result must be null for Name and non-null
    // for Connection and TagValue.
    EXPECT_EQ(service.get() == nullptr, other.operation == GetParam().operation) << other.label;
  }
}

INSTANTIATE_TEST_SUITE_P(AllServices, InterfacesTest, ::testing::ValuesIn(kServices),
                         [](const ::testing::TestParamInfo<ServiceCase>& info) { return std::string(info.param.label); });

using InterfaceLookupTest = SimRuntimeFixture;

TEST_F(InterfaceLookupTest, UnknownInterfaceIdGivesAFailureAndNull) {
  Hmi::IHmiUnknown* object = reinterpret_cast<Hmi::IHmiUnknown*>(&object);
  // Tests just the top bit, so any failure code passes, such as 0x80000009, while 0 does not.
  EXPECT_NE(CHmiRuntime::GetInterface(Hmi::IID_IHmiConnectionReadReply, &object) & 0x80000000u, 0u);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
}  // namespace sim_test
