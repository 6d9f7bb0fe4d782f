// Fixture for toolkit tests: every framework string, REF and array a test makes or receives
// must be freed again by its end.
#pragma once

#include <gtest/gtest.h>

#include "platform/framework_core/framework_core_control.h"

class LiveValuesTest : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(cf_core_standin::LiveStrings(), strings_);
    EXPECT_EQ(cf_core_standin::LiveRefs(), refs_);
    EXPECT_EQ(cf_core_standin::LiveArrays(), arrays_);
  }

 private:
  const std::uint32_t strings_ = cf_core_standin::LiveStrings();
  const std::uint32_t refs_ = cf_core_standin::LiveRefs();
  const std::uint32_t arrays_ = cf_core_standin::LiveArrays();
};
