// Writing messages: what a Capture records, and the line that goes to stderr.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform_trace/trace_test_engine.h"

namespace {

using ::testing::ElementsAre;

// These tests write through the base fixture's engine and check the result in one of two places:
// the messages held by a scoped Capture, or the text collected from stderr. Write and the
// parameter helpers hide the arguments that do not matter here, and a return value of 0 means that
// the message was accepted. The base fixture turns stderr output off, so the stderr test turns it
// on for itself.
class TraceWriteTest : public TraceEngineTest {
 protected:
  std::int32_t Write(std::uint32_t mask, const char* text, std::vector<trace_param> params = {}) {
    // An empty list goes in as a null pointer with count 0. The count is narrowed to eight bits,
    // so a list must stay within 255 parameters.
    return trace_engine_write(handle_, 0, 0, mask, text, 0, static_cast<std::uint8_t>(params.size()),
                              params.empty() ? nullptr : params.data());
  }
  static trace_param TextParam(const char* text) {
    trace_param param;
    // A text goes in as the pointer itself, whereas the numbers below go in by address.
    trace_param_init(&param, TRACE_PARAM_TEXT, text);
    return param;
  }
  static trace_param U32Param(std::uint32_t number) {
    trace_param param;
    trace_param_init(&param, TRACE_PARAM_UINT32, &number);
    return param;
  }
  static trace_param U64Param(std::uint64_t number) {
    trace_param param;
    trace_param_init(&param, TRACE_PARAM_UINT64, &number);
    return param;
  }
};

TEST_F(TraceWriteTest, CaptureRecordsWhatWasWritten) {
  trace_standin::Capture capture;
  ASSERT_EQ(Write(3, "%1: code 0x%2:x, cookie %3",
                  {TextParam("HmiGfx::F"), U32Param(0x80000004u), U64Param(42)}),
            0);
  const auto messages = capture.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].mask, 3u);
  EXPECT_EQ(messages[0].format, "%1: code 0x%2:x, cookie %3");
  // Parameters are recorded in decimal whatever the placeholder asks for: 0x80000004 is 2147483652
  // here, and only the finished text applies the ":x".
  EXPECT_THAT(messages[0].params, ElementsAre("HmiGfx::F", "2147483652", "42"));
  EXPECT_EQ(messages[0].count, 3);
  EXPECT_EQ(messages[0].text, "HmiGfx::F: code 0x80000004, cookie 42");
}

TEST_F(TraceWriteTest, WithoutParametersTheTextIsWrittenUnchanged) {
  // A finished line may itself hold placeholders that came from parameters.
  trace_standin::Capture capture;
  Write(2, "session: 0012, trace: 100% of %1 done");
  EXPECT_THAT(capture.Texts(), ElementsAre("session: 0012, trace: 100% of %1 done"));
  EXPECT_EQ(capture.Messages()[0].count, 0);
  EXPECT_TRUE(capture.Messages()[0].params.empty());
}

TEST_F(TraceWriteTest, WritesAreNotFilteredBySettings) {
  // Whether a message is enabled is the writer's decision; the library records all it is given.
  trace_standin::SetSettings(0);
  trace_standin::Capture capture;
  // The fixture's TearDown puts the saved settings back, so the zero word does not reach the next
  // test.
  Write(5, "info");
  EXPECT_THAT(capture.Texts(), ElementsAre("info"));
}

TEST_F(TraceWriteTest, CaptureSeesOnlyItsOwnLifetime) {
  Write(2, "before");
  // Held by pointer so that its end can be placed exactly, at the reset below, while the second
  // capture ends with its block.
  auto first = std::make_unique<trace_standin::Capture>();
  Write(2, "both");
  {
    trace_standin::Capture second;
    Write(2, "inner");
    EXPECT_THAT(second.Texts(), ElementsAre("inner"));
  }
  Write(2, "after inner");
  // Captures overlap: "inner" reached both, and the end of the second one did not stop the first.
  EXPECT_THAT(first->Texts(), ElementsAre("both", "inner", "after inner"));
  first->Clear();
  EXPECT_TRUE(first->Texts().empty());
  first.reset();
  EXPECT_EQ(Write(2, "no capture"), 0);
}

TEST_F(TraceWriteTest, StaleHandleIsRefused) {
  trace_standin::Capture capture;
  trace_engine_handle other = 0;
  std::uint32_t* settings = nullptr;
  ASSERT_EQ(trace_engine_create("X", "Y", 0, 0, 1, &other, &settings), 0);
  // The handle was valid a moment ago, and the fixture's own engine is still alive, so a refusal
  // can only be about the handle passed in.
  ASSERT_EQ(trace_engine_destroy(other), 0);
  EXPECT_NE(trace_engine_write(other, 0, 0, 2, "lost", 0, 0, nullptr), 0);
  EXPECT_NE(trace_engine_write(0, 0, 0, 2, "lost", 0, 0, nullptr), 0);
  // Here 0 is the refusal, the opposite of its meaning for a write.
  EXPECT_EQ(trace_engine_register_flag(other, "CALLCHECKS", 0), 0);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(TraceWriteTest, ConcurrentWritersAllArriveWhole) {
  constexpr int kThreads = 8;
  constexpr int kEach = 200;
  trace_standin::Capture capture;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([this, t] {
      const std::string name = "writer" + std::to_string(t);
      // The name is a local of the thread, so its characters outlive each write that points to
      // them.
      for (int i = 0; i < kEach; ++i) Write(2, "%1 says %2", {TextParam(name.c_str()), U32Param(i)});
    });
  }
  // Joining first makes the count final: 8 threads with 200 messages each give 1600.
  for (auto& writer : writers) writer.join();
  const auto texts = capture.Texts();
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(kThreads * kEach));
  // std::regex: GoogleTest's own expressions know no character classes on Windows.
  const std::regex whole("writer[0-7] says [0-9]+");
  // The whole text must match, so two messages mixed into one would fail; the order of arrival is
  // left open.
  for (const auto& text : texts) EXPECT_TRUE(std::regex_match(text, whole)) << text;
}

TEST_F(TraceWriteTest, StderrLineShowsTimeThreadAndLevelOrFlags) {
  const std::uint8_t calls = trace_engine_register_flag(handle_, "CALLCHECKS", 0);
  const std::uint8_t nfr = trace_engine_register_flag(handle_, "NFR", 0);
  trace_standin::SetStderrOutput(true);
  ::testing::internal::CaptureStderr();
  Write(3, "%1 : timeout reading connections", {TextParam("HmiGfx::C::Execute")});
  // Registration returns a bit position, so it is shifted into the mask. Once a flag bit is set,
  // the line shows flag names in place of "L3", although the low bits still hold 3.
  Write(3 | (1u << calls), "Precondition unsatisfied.");
  Write(3 | (1u << calls) | (1u << nfr), "two flags");
  trace_standin::SetStderrOutput(false);
  Write(3, "not shown");
  const std::string output = ::testing::internal::GetCapturedStderr();
  const std::string prefix = "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9] \\[[0-9]+\\] ";
  // The match covers the entire output, which also proves that "not shown" was left out.
  EXPECT_TRUE(std::regex_match(output, std::regex(prefix + "L3 HmiGfx::C::Execute : timeout reading connections\n" +  //
                                                  prefix + "CALLCHECKS Precondition unsatisfied\\.\n" +            //
                                                  prefix + "CALLCHECKS\\|NFR two flags\n")))
      << output;
}

}  // namespace
