// The process-wide objects and the order in which they come and go.
#include "module/process_objects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "module/connection_source_module.h"
#include "platform/trace/trace_control.h"
#include "tests/module/registry_entry.h"
#include "tracing/trace.h"

namespace HmiGfx::Testing {
namespace {

// A registration made before the engine existed would hold index 0 (no bit), so indices
// that match the library's prove the engine was built first.
TEST(ProcessObjectsTest, FlagsWereRegisteredWithTheLiveEngine) {
  ASSERT_TRUE(TraceEngine().IsLive());
  const std::uint8_t callChecks = trace_standin::FlagIndex("CALLCHECKS");
  ASSERT_NE(callChecks, 0u);
  for (std::size_t unit = 0; unit < kTraceUnitCount; ++unit) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(CallChecksFlags().Index(static_cast<TraceUnit>(unit)), callChecks);
  }
  EXPECT_EQ(ModuleTraceFlags().callChecks.Index(), callChecks);
  EXPECT_EQ(ModuleTraceFlags().nfr.Index(), trace_standin::FlagIndex("NFR"));
  EXPECT_EQ(ModuleTraceFlags().performance.Index(), trace_standin::FlagIndex("PERFORMANCE"));
  EXPECT_EQ(ModuleTraceFlags().profiling.Index(), trace_standin::FlagIndex("PROFILING"));
}

TEST(ProcessObjectsTest, BrokerSlotStartsEmptyAndTheBrokerLockIsRecursive) {
  std::lock_guard outer(BrokerLock());
  EXPECT_EQ(BrokerSlot(), nullptr);
  EXPECT_TRUE(BrokerLock().try_lock()) << "the thread that holds the lock may take it again";
  BrokerLock().unlock();
}

// At unload the module object is destroyed before the trace engine: an entry released
// from the module object's destructor can still trace. The child process exits normally,
// which runs the static destructors; the message then shows on its stderr.
TEST(ProcessObjectsTest, TheTraceEngineOutlivesTheModuleObject) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        trace_standin::SetSettings(Tracing::kLevelInfo);
        trace_standin::SetStderrOutput(true);
        TheModule().AddToRegistry(CFUUID{0x77, 0, 0, {}}, new CRegistryEntry([] {
                                    Tracing::WriteLevel(Tracing::kLevelInfo, "registry entry released at unload");
                                  }));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "registry entry released at unload");
}

}  // namespace
}  // namespace HmiGfx::Testing
