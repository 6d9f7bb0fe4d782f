// Flag indices, the shared settings word and its text configuration.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "platform/os/environment.h"
#include "tests/platform_trace/trace_test_engine.h"

namespace {

using SettingsTest = TraceEngineTest;

TEST_F(SettingsTest, FlagsGetConsecutiveIndicesAndKeepThem) {
  const std::uint8_t first = trace_engine_register_flag(handle_, "IDX_FIRST", 0);
  const std::uint8_t second = trace_engine_register_flag(handle_, "IDX_SECOND", 0);
  // Checks the range and the step rather than fixed numbers, since flags registered earlier in the
  // same process have already used up indices.
  EXPECT_GE(first, 4);
  EXPECT_LE(second, 31);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(trace_engine_register_flag(handle_, "IDX_FIRST", 0), first);  // registered again: same index
  // Looking the flag up by name gives the same index that the engine received at registration.
  EXPECT_EQ(trace_standin::FlagIndex("IDX_SECOND"), second);
  EXPECT_NE(trace_standin::FlagIndex("idx_first"), first);  // names are case-sensitive
}

TEST_F(SettingsTest, EveryEngineSharesOneLiveWord) {
  trace_engine_handle other = 0;
  std::uint32_t* other_settings = nullptr;
  ASSERT_EQ(trace_engine_create("X", "Y", 0, 0, 1, &other, &other_settings), 0);
  EXPECT_NE(other, handle_);
  // Both engines receive the same address, so a change made through the control functions reaches
  // each of them at once.
  EXPECT_EQ(other_settings, settings_);
  // 0x35 is level 5 in the lowest three bits plus the flag bits 4 and 5.
  trace_standin::SetSettings(0x35);
  EXPECT_EQ(LiveSettings(), 0x35u);
  EXPECT_EQ(trace_standin::Settings(), 0x35u);
  EXPECT_EQ(trace_engine_register_flag(other, "SHARED_FLAG", 0), trace_standin::FlagIndex("SHARED_FLAG"));
  EXPECT_EQ(trace_engine_destroy(other), 0);
  EXPECT_NE(trace_engine_destroy(other), 0);  // a handle is destroyed once
}

TEST_F(SettingsTest, ConfigureSetsLevelAndFlags) {
  // A flag's index is its bit position in the word, so the mask is 1 shifted left by that index.
  const std::uint32_t calls = 1u << trace_standin::FlagIndex("CALLCHECKS");
  const std::uint32_t nfr = 1u << trace_standin::FlagIndex("NFR");
  struct Row {
    std::string text;
    std::uint32_t expected;
  };
  // Each text replaces the whole word: after "5,CALLCHECKS" the next row leaves no trace of level
  // 5. Naming a flag twice sets its bit once.
  const std::vector<Row> rows = {
      {"0", 0}, {"3", 3}, {"7", 7}, {"5,CALLCHECKS", 5 | calls}, {"0,CALLCHECKS,NFR", calls | nfr}, {"2,NFR,NFR", 2 | nfr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    std::string error;
    EXPECT_TRUE(trace_standin::Configure(row.text, &error)) << error;
    EXPECT_EQ(LiveSettings(), row.expected);
  }
}

TEST_F(SettingsTest, MalformedConfigurationIsRefusedAndChangesNothing) {
  // The text must begin with exactly one digit from 0 to 7, without a space or sign, and each
  // comma must be followed by a name.
  for (const std::string text : {"", "8", "x", "-1", "12", " 3", "3,", "3,,NFR", ",NFR", "NFR"}) {
    SCOPED_TRACE("\"" + text + "\"");
    // Set again for each row, so a text that changed the word could not affect the check of the
    // next one.
    trace_standin::SetSettings(0x12);
    std::string error;
    EXPECT_FALSE(trace_standin::Configure(text, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(LiveSettings(), 0x12u);
  }
}

TEST_F(SettingsTest, FlagSwitchedOnBeforeItsOwnerRegistersIt) {
  // Naming an unknown flag already reserves its index. The later registration gets that same
  // index, so the flag is on from the start. The error pointer may be null.
  ASSERT_TRUE(trace_standin::Configure("1,EARLY_FLAG", nullptr));
  const std::uint8_t index = trace_engine_register_flag(handle_, "EARLY_FLAG", 0);
  EXPECT_EQ(LiveSettings(), 1u | (1u << index));
}

TEST_F(SettingsTest, ConfiguresFromEnvironment) {
  ASSERT_TRUE(vcs_os::SetEnvironment("VCS_TRACE", "4,ENV_FLAG"));
  trace_standin::ConfigureFromEnvironment();
  EXPECT_EQ(LiveSettings(), 4u | (1u << trace_standin::FlagIndex("ENV_FLAG")));

  ASSERT_TRUE(vcs_os::SetEnvironment("VCS_TRACE", "nine"));  // malformed: reported, settings kept
  trace_standin::ConfigureFromEnvironment();
  EXPECT_EQ(LiveSettings(), 4u | (1u << trace_standin::FlagIndex("ENV_FLAG")));

  // Removing the variable also keeps the setting from reaching later tests in this process.
  // Without it, configuring leaves the word alone, so the 2 set below stays.
  ASSERT_TRUE(vcs_os::UnsetEnvironment("VCS_TRACE"));
  trace_standin::SetSettings(2);
  trace_standin::ConfigureFromEnvironment();
  EXPECT_EQ(LiveSettings(), 2u);
}

TEST_F(SettingsTest, ReaderOnAnotherThreadSeesChangesWhileRunning) {
  // The reader reads the word the way the module does, without a lock, until it sees level 6.
  trace_standin::SetSettings(0);
  // The lambda copies the pointer to the shared word, not its value, so each load sees the current
  // content.
  auto reader = std::async(std::launch::async, [word = settings_] {
    // The deadline turns a change that never arrives into a failed test instead of an endless
    // loop.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
      // The atomic load makes the compiler read the word on each pass and avoids a data race with
      // the writer. The mask 7 keeps only the level bits, so flags do not disturb the comparison.
      if ((std::atomic_ref<std::uint32_t>(*word).load(std::memory_order_relaxed) & 7u) == 6u) return true;
    }
    return false;
  });
  ASSERT_TRUE(trace_standin::Configure("6", nullptr));
  // Waits for the reader to finish. It returns false only when the five seconds ran out before it
  // saw level 6.
  EXPECT_TRUE(reader.get());
}

}  // namespace
