// Test base that checks every framework value a test made or received was freed again:
// the framework's live counts must be back where they were when the test began.
#pragma once

#include <gtest/gtest.h>

#include "platform/framework_core/framework_core_control.h"

namespace HmiGfx::Testing {

class LiveValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_ = cf_core_standin::LiveStrings();
    refs_ = cf_core_standin::LiveRefs();
    srefs_ = cf_core_standin::LiveSrefs();
    arrays_ = cf_core_standin::LiveArrays();
  }
  void TearDown() override {
    EXPECT_EQ(cf_core_standin::LiveStrings(), strings_) << "strings left alive";
    EXPECT_EQ(cf_core_standin::LiveRefs(), refs_) << "REFs left alive";
    EXPECT_EQ(cf_core_standin::LiveSrefs(), srefs_) << "SREFs left alive";
    EXPECT_EQ(cf_core_standin::LiveArrays(), arrays_) << "arrays left alive";
  }

  // How many more values of each kind are alive than when the test began.
  std::uint32_t NewStrings() const { return cf_core_standin::LiveStrings() - strings_; }
  std::uint32_t NewRefs() const { return cf_core_standin::LiveRefs() - refs_; }
  std::uint32_t NewSrefs() const { return cf_core_standin::LiveSrefs() - srefs_; }
  std::uint32_t NewArrays() const { return cf_core_standin::LiveArrays() - arrays_; }

 private:
  std::uint32_t strings_ = 0;
  std::uint32_t refs_ = 0;
  std::uint32_t srefs_ = 0;
  std::uint32_t arrays_ = 0;
};

}  // namespace HmiGfx::Testing
