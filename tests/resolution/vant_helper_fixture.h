// A name resolver against the simulated runtime's standard plant, with its traces captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/foundation_control.h"
#include "platform/trace/trace_control.h"
#include "resolution/vant_helper.h"
#include "tests/resolution/resolver_outcome.h"
#include "tests/support/sim_runtime_fixture.h"

namespace HmiGfx::Testing {

inline constexpr std::uint32_t kConnectionKind = 20;
inline constexpr std::uint32_t kSystemKind = 0;

class VantHelperTest : public sim_test::SimRuntimeFixture {
 protected:
  void SetUp() override {
    SimRuntimeFixture::SetUp();
    trace_standin::SetStderrOutput(false);
    trace_standin::SetSettings(5u | (1u << trace_standin::FlagIndex("CALLCHECKS")));
    liveEvents_ = norv_standin::LiveEvents();
    helper_.emplace();
    capture_.emplace();
  }

  // The resolver goes first: it holds the plug-in, which the base fixture counts. Events
  // are counted last, once the runtime has dropped its own references on late reply sinks.
  void TearDown() override {
    helper_.reset();
    capture_.reset();
    SimRuntimeFixture::TearDown();
    EXPECT_EQ(norv_standin::LiveEvents(), liveEvents_) << "every reply sink destroyed its event";
  }

  CVantHelper& Helper() { return *helper_; }

  std::vector<trace_standin::CapturedMessage> Messages() const { return capture_->Messages(); }
  std::vector<std::string> Texts() const { return capture_->Texts(); }
  void ClearTraces() { capture_->Clear(); }
  // The captured texts written at a level (the mask's low four bits).
  std::vector<std::string> TextsAtLevel(std::uint32_t level) const {
    std::vector<std::string> texts;
    for (const auto& message : Messages()) {
      if ((message.mask & 0xFu) == level) texts.push_back(message.text);
    }
    return texts;
  }

  static RefWords SystemRef(std::uint32_t systemId) { return {systemId, 0, 0, 0, 0, 0}; }

 private:
  std::uint32_t liveEvents_ = 0;
  std::optional<CVantHelper> helper_;
  std::optional<trace_standin::Capture> capture_;
};

}  // namespace HmiGfx::Testing
