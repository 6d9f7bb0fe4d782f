// At most 28 flags: indices 4..31, then none.
#include <gtest/gtest.h>

#include <string>

#include "host/trace_library.h"
#include "platform/trace/trace_control.h"

namespace {

TEST(TraceFlagLimit, TwentyEightFlagsThenNoIndex) {
  trace_engine_handle handle = 0;
  std::uint32_t* settings = nullptr;
  ASSERT_EQ(trace_engine_create("VCS", "Test", 0, 0, 1, &handle, &settings), 0);
  for (int i = 0; i < 28; ++i) {
    SCOPED_TRACE(i);
    // The first flag must get 4 and the last 4 + 27 = 31, so this test needs a process in which no
    // flag has been registered before.
    EXPECT_EQ(trace_engine_register_flag(handle, ("FLAG" + std::to_string(i)).c_str(), 0), 4 + i);
  }
  // Index 0 reports that there is no room left.
  EXPECT_EQ(trace_engine_register_flag(handle, "ONE_TOO_MANY", 0), 0);
  EXPECT_EQ(trace_engine_register_flag(handle, "FLAG27", 0), 31);  // known names still answer

  std::string error;
  // A configuration text also needs an index for each flag it names, so a new name is refused here
  // as well.
  EXPECT_FALSE(trace_standin::Configure("3,ONE_TOO_MANY", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(trace_standin::Configure("3,FLAG27", &error)) << error;
  // The level 3 sits in the lowest bits, and the flag with index 31 is the top bit of the word.
  EXPECT_EQ(*settings, 3u | (1u << 31));
  EXPECT_EQ(trace_engine_destroy(handle), 0);
}

}  // namespace
