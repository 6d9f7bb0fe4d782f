// The engine record on its own: what it reads before, during and after the engine's life.
#include <gtest/gtest.h>

#include "platform/trace/trace_control.h"
#include "tracing/trace_engine.h"

namespace HmiGfx::Testing {
namespace {

class TraceEngineTest : public ::testing::Test {
 protected:
  // The settings word lives outside the fixture, so it is saved here and put back in TearDown;
  // otherwise one test's word would carry over into the next.
  void SetUp() override { saved_ = trace_standin::Settings(); }
  void TearDown() override { trace_standin::SetSettings(saved_); }

 private:
  std::uint32_t saved_ = 0;
};

TEST_F(TraceEngineTest, ReadsTheLiveWordOnlyWhileTheEngineExists) {
  // The word is non-zero before the engine exists, so the zero read below can only come from the
  // engine not being live.
  trace_standin::SetSettings(0xFFFFFFF7u);
  CTraceEngine engine;
  EXPECT_FALSE(engine.IsLive());
  EXPECT_EQ(engine.Settings(), 0u) << "an engine not yet created must switch every message off";
  EXPECT_EQ(engine.RegisterFlag("CALLCHECKS"), 0u);

  engine.Create("VCS", "VantGfxConnectionSource");
  ASSERT_TRUE(engine.IsLive());
  EXPECT_EQ(engine.Settings(), 0xFFFFFFF7u);
  // Changing the word while the engine lives exposes a cached value, which would still read
  // 0xFFFFFFF7.
  trace_standin::SetSettings(5);
  EXPECT_EQ(engine.Settings(), 5u) << "the word is read afresh every time";
  EXPECT_EQ(engine.RegisterFlag("CALLCHECKS"), trace_standin::FlagIndex("CALLCHECKS"));

  engine.Destroy();
  EXPECT_FALSE(engine.IsLive());
  EXPECT_EQ(engine.Settings(), 0u) << "a destroyed engine must switch every message off";
  // A second Destroy must be harmless and leave the settings at zero.
  engine.Destroy();
  EXPECT_EQ(engine.Settings(), 0u);
}

TEST_F(TraceEngineTest, LifetimeObjectCreatesAndDestroysTheEngine) {
  trace_standin::SetSettings(3);
  // The engine is declared outside the block so that it can still be read after the lifetime
  // object has gone.
  CTraceEngine engine;
  {
    CTraceEngineLifetime lifetime(engine);
    EXPECT_TRUE(engine.IsLive());
    EXPECT_EQ(engine.Settings(), 3u);
  }
  EXPECT_FALSE(engine.IsLive());
  EXPECT_EQ(engine.Settings(), 0u);
}

}  // namespace
}  // namespace HmiGfx::Testing
