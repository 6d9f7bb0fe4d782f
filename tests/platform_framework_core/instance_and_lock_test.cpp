/*
 * Checks how the thread object is created, counted and queried, and whether the critical section
 * functions keep two threads apart. The creation test runs a table of class and interface pairs in
 * the leak-checking fixture, so each successful row must bring its object back to zero references.
 * The lock test is a plain TEST, as the fixture keeps no count of critical sections.
 */
#include <thread>

#include "host/cf_thread.h"
#include "tests/platform_framework_core/value_helpers.h"

namespace cf_core_test {
namespace {

using InstanceTest = LeakCheckedTest;

const CFUUID kOtherId = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

TEST_F(InstanceTest, CreatesTheThreadObjectByClassAndInterface) {
  struct Row {
    const char* what;
    const CFUUID* classId;
    const CFUUID* interfaceId;
    CFRESULT result;
  };
  const Row rows[] = {
      {"thread object", &CLSID_CfThreadObject, &IID_ICfThreadObject, CF_S_OK},
      {"as unknown", &CLSID_CfThreadObject, &IID_ICfUnknown, CF_S_OK},
      {"interface it lacks", &CLSID_CfThreadObject, &HmiShd::IID_ICommand, CF_R_NO_INTERFACE},
      {"unknown class", &kOtherId, &IID_ICfUnknown, CF_R_CLASS_NOT_AVAILABLE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Points at itself so that it is not null: the null check after a failed creation then proves
    // that the call cleared it.
    void* out = &out;
    ASSERT_EQ(CfCreateInstance(*row.classId, nullptr, *row.interfaceId, nullptr, &out), row.result);
    if (CF_FAILED(row.result)) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    auto* object = static_cast<ICfUnknown*>(out);
    EXPECT_EQ(object->AddRef(), 2u);  // the caller holds the first reference
    EXPECT_EQ(object->Release(), 1u);
    void* same = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_ICfThreadObject, &same), CF_S_OK);
    // The query raised the count from 1 to 2, so this release reports 1.
    EXPECT_EQ(static_cast<ICfThreadObject*>(same)->Release(), 1u);
    void* none = &none;
    EXPECT_EQ(object->QueryInterface(kOtherId, &none), CF_R_NO_INTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_ICfUnknown, nullptr), CF_R_INVALID_POINTER);
    EXPECT_EQ(object->Release(), 0u);
  }
  EXPECT_EQ(CfCreateInstance(CLSID_CfThreadObject, nullptr, IID_ICfThreadObject, nullptr, nullptr),
            CF_R_INVALID_POINTER);
}

TEST(CriticalSectionTest, IsRecursiveAndExcludesOtherThreads) {
  CFCRITICALSECTION section = nullptr;
  ASSERT_EQ(CfInitializeCriticalSection(&section), CF_S_OK);
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(CfEnterCriticalSection(&section), CF_S_OK);
  ASSERT_EQ(CfEnterCriticalSection(&section), CF_S_OK);  // the owner may enter again
  ASSERT_EQ(CfLeaveCriticalSection(&section), CF_S_OK);
  ASSERT_EQ(CfLeaveCriticalSection(&section), CF_S_OK);

  int guarded = 0;  // only touched inside the section
  auto work = [&] {
    // Without exclusion, overlapping increments would lose updates and the total would fall short
    // of 2 * 10000.
    for (int i = 0; i < 10000; ++i) {
      CfEnterCriticalSection(&section);
      ++guarded;
      CfLeaveCriticalSection(&section);
    }
  };
  std::thread other(work);
  work();
  other.join();
  EXPECT_EQ(guarded, 20000);
  ASSERT_EQ(CfDeleteCriticalSection(&section), CF_S_OK);
  EXPECT_EQ(section, nullptr);
  // Deleting set the handle to null, and entering through a null handle reports an error instead
  // of blocking.
  EXPECT_EQ(CfEnterCriticalSection(&section), CF_R_INVALID_POINTER);
}

}  // namespace
}  // namespace cf_core_test
