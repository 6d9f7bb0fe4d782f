// A trace engine for one test, created and destroyed with it, and the settings word restored.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "host/trace_library.h"
#include "platform/trace/trace_control.h"

class TraceEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_settings_ = trace_standin::Settings();
    trace_standin::SetStderrOutput(false);
    ASSERT_EQ(trace_engine_create("VCS", "Test", 0, 0, 1, &handle_, &settings_), 0);
    ASSERT_NE(settings_, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(trace_engine_destroy(handle_), 0);
    trace_standin::SetSettings(saved_settings_);
    trace_standin::SetStderrOutput(true);
  }

  // The word as the module reads it.
  std::uint32_t LiveSettings() const { return std::atomic_ref<std::uint32_t>(*settings_).load(std::memory_order_relaxed); }

  trace_engine_handle handle_ = 0;
  std::uint32_t* settings_ = nullptr;
  std::uint32_t saved_settings_ = 0;
};
