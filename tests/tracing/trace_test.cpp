// The module's tracing as the rest of the module uses it: the enabled test, masks, the
// session line, who substitutes the parameters, and the precondition report.
#include "tracing/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/foundation_control.h"
#include "platform/trace/trace_control.h"
#include "tests/tracing/library_call_counter.h"
#include "tracing/message_mask.h"

namespace HmiGfx::Testing {
namespace {

using Tracing::Arg;

constexpr const char* kFunction = "HmiGfx::CConnectionSource::ReadConnections";
constexpr const char* kCondition = "nullptr != pReadCB";
constexpr const char* kCode = "CF_R_INVALID_POINTER";
// The report as a reader sees it, with function, condition and code filled in. Outside a session
// it is compared with the captured text, inside one with the tail of the format.
constexpr const char* kReportWithCode =
    "Precondition unsatisfied. Function: HmiGfx::CConnectionSource::ReadConnections, Condition: nullptr != pReadCB. "
    "Will return CF_R_INVALID_POINTER";
constexpr const char* kReportWithoutCode =
    "Precondition unsatisfied. Function: HmiGfx::CConnectionSource::ReadConnections, Condition: nullptr != pReadCB. "
    "Will return.";

// Each test starts outside a session, with its own capture and with stderr output off. TearDown
// restores the session and the settings word, because both outlive the fixture object.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = trace_standin::Settings();
    trace_standin::SetStderrOutput(false);
    // Session 0 means no session. It is set for the calling thread, so a test that starts threads
    // must set it again on each of them.
    norv_standin::SetThreadSession(0);
  }
  void TearDown() override {
    norv_standin::SetThreadSession(0);
    trace_standin::SetSettings(saved_);
  }

  // The bit is worked out from the index the library gives the flag, so the tests do not depend on
  // a fixed position; an index of 4 would give 0x10.
  static std::uint32_t CallChecksBit() { return 1u << trace_standin::FlagIndex("CALLCHECKS"); }

  // A size other than one is recorded with EXPECT, since ASSERT cannot be used in a function that
  // returns a value. An empty list then yields a default message, because front() on an empty
  // vector is undefined.
  trace_standin::CapturedMessage OnlyMessage() const {
    const auto messages = capture_.Messages();
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? trace_standin::CapturedMessage{} : messages.front();
  }

  // Collects messages from the whole test, so tests that loop over rows call Clear() before each
  // row; otherwise OnlyMessage() would also count those of earlier rows.
  trace_standin::Capture capture_;

 private:
  std::uint32_t saved_ = 0;
};

// The low three bits of the word are the level, and a level message is written when its own level
// is not above it: at 4, levels 2 and 3 pass and 5 does not. Precondition reports depend on the
// CALLCHECKS bit alone, so they appear even at level 0.
TEST_F(TraceTest, EnabledTestFollowsLevelAndCallChecksFlag) {
  struct Row {
    const char* name;
    std::uint32_t settings;
    bool level2, level3, level5, callChecks;
  };
  const std::uint32_t callChecks = CallChecksBit();
  // The rows set level and flags apart from each other. A word of 8 has only bit 3 set, so its
  // level is 0 and nothing is on; 7 | 8 is still level 7. The row with all other flags shows that
  // no neighbouring bit is taken for CALLCHECKS.
  const Row rows[] = {
      {"level 4", 4, true, true, false, false},
      {"level 0 with CALLCHECKS", callChecks, false, false, false, true},
      {"level 7 without CALLCHECKS", 7, true, true, true, false},
      {"bit 3 is no level", 8, false, false, false, false},
      {"level 7 and bit 3", 7 | 8, true, true, true, false},
      {"every other flag, level 0", 0xFFFFFFF0u & ~callChecks, false, false, false, false},
      {"level 2 with CALLCHECKS", 2 | callChecks, true, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    trace_standin::SetSettings(row.settings);
    capture_.Clear();
    EXPECT_EQ(Tracing::LevelEnabled(2), row.level2);
    EXPECT_EQ(Tracing::LevelEnabled(3), row.level3);
    EXPECT_EQ(Tracing::LevelEnabled(5), row.level5);
    EXPECT_EQ(Tracing::CallChecksEnabled(TraceUnit::kBroker), row.callChecks);

    Tracing::WriteLevel(2, "two");
    Tracing::WriteLevel(3, "three");
    Tracing::WriteLevel(5, "five");
    Tracing::ReportPrecondition(TraceUnit::kBroker, kFunction, kCondition, kCode);
    // The expected texts are added in the order of the calls above, because the comparison covers
    // order as well as content. A row with everything off expects an empty list.
    std::vector<std::string> expected;
    if (row.level2) expected.push_back("two");
    if (row.level3) expected.push_back("three");
    if (row.level5) expected.push_back("five");
    if (row.callChecks) expected.push_back(kReportWithCode);
    EXPECT_EQ(capture_.Texts(), expected);
  }
}

TEST_F(TraceTest, MasksCarryTheLevelAndEveryUnitsOwnFlagBit) {
  // Level 7 lets all three level messages through, and the flag turns on the reports tested
  // further down.
  trace_standin::SetSettings(7 | CallChecksBit());
  Tracing::WriteLevel(Tracing::kLevelFailure, "failure");
  Tracing::WriteLevel(Tracing::kLevelTimeout, "timeout");
  Tracing::WriteLevel(Tracing::kLevelInfo, "info");
  std::vector<std::uint32_t> masks;
  for (const auto& message : capture_.Messages()) masks.push_back(message.mask);
  // The mask of a level message is the bare level, with no flag bit, although CALLCHECKS is set in
  // the settings.
  EXPECT_EQ(masks, (std::vector<std::uint32_t>{2, 3, 5}));

  // Each unit tests its own registration, so each must have been made with a live engine.
  for (std::size_t unit = 0; unit < kTraceUnitCount; ++unit) {
    SCOPED_TRACE(unit);
    capture_.Clear();
    EXPECT_TRUE(Tracing::CallChecksEnabled(static_cast<TraceUnit>(unit)));
    Tracing::ReportPrecondition(static_cast<TraceUnit>(unit), kFunction, kCondition, kCode);
    // A report carries level 3 together with the flag bit, so its mask differs from that of a
    // timeout message, which is plain 3.
    EXPECT_EQ(OnlyMessage().mask, 3u | CallChecksBit());
  }
}

// Indexes 0 to 3 would fall on the level bits and therefore give no bit at all. The index is taken
// modulo 32 first: 35 becomes 3 and gives 0, while 36 becomes 4 and gives 0x10.
TEST(MessageMaskTest, FlagBitLeavesTheLevelBitsAloneAndWrapsAt32) {
  struct Row {
    std::uint8_t index;
    std::uint32_t bit;
  };
  const Row rows[] = {{0, 0}, {3, 0}, {4, 0x10}, {31, 0x80000000u}, {35, 0}, {36, 0x10}};
  for (const Row& row : rows) {
    // Without the cast the uint8_t would be printed as a character rather than a number.
    SCOPED_TRACE(static_cast<int>(row.index));
    EXPECT_EQ(Tracing::FlagBit(row.index), row.bit);
    EXPECT_EQ(Tracing::FlagMask(3, row.index), 3u | row.bit);
  }
}

// With no session the format goes to the engine with its placeholders, and the parameters travel
// beside it. The module must not call the formatting function itself, which the counter checks.
TEST_F(TraceTest, OutsideASessionTheEngineGetsTheFormatAndTheParameters) {
  trace_standin::SetSettings(7);
  LibraryCallCounter counter;
  Tracing::WriteLevel(3, "callback IConnectionReadReply::OnReadComplete returned an error: 0x%1:x",
                      Arg::U32(0x80000004u));
  // 1ull << 40 is 1099511627776, too large for 32 bits, so a cookie cut short on the way would
  // show in the captured parameters.
  Tracing::WriteLevel(5, "%1:Client registered with cookie: %2",
                      Arg::Text("HmiGfx::CConnectionSourceBroker::RegisterClient"), Arg::U64(1ull << 40));
  EXPECT_EQ(counter.Calls().paramFormat, 0u) << "outside a session the library substitutes";

  const auto messages = capture_.Messages();
  ASSERT_EQ(messages.size(), 2u);
  // The format still holds 0x%1:x, while the captured text shows the value filled in as
  // hexadecimal.
  EXPECT_EQ(messages[0].format, "callback IConnectionReadReply::OnReadComplete returned an error: 0x%1:x");
  EXPECT_EQ(messages[0].count, 1u);
  EXPECT_EQ(messages[0].text, "callback IConnectionReadReply::OnReadComplete returned an error: 0x80000004");
  EXPECT_EQ(messages[1].format, "%1:Client registered with cookie: %2");
  EXPECT_EQ(messages[1].params,
            (std::vector<std::string>{"HmiGfx::CConnectionSourceBroker::RegisterClient", "1099511627776"}));
}

// Ten arguments are passed for nine placeholders. The message must still be written, with a count
// of 9 and without the "j".
TEST_F(TraceTest, ATenthParameterIsDropped) {
  trace_standin::SetSettings(7);
  Tracing::WriteLevel(2, "%1%2%3%4%5%6%7%8%9",
                      Arg::Text("a"), Arg::Text("b"), Arg::Text("c"), Arg::Text("d"), Arg::Text("e"),
                       Arg::Text("f"), Arg::Text("g"), Arg::Text("h"), Arg::Text("i"), Arg::Text("j"));
  const auto message = OnlyMessage();
  EXPECT_EQ(message.count, 9u);
  EXPECT_EQ(message.text, "abcdefghi");
}

// Inside a session the module substitutes the parameters itself and puts the session prefix in
// front. The engine then gets the whole line as its format with a count of 0, so nothing is left
// for it to fill in.
TEST_F(TraceTest, InASessionTheEngineGetsOneFinishedLine) {
  struct Row {
    std::uint64_t session;
    const char* prefix;
  };
  // The session number is padded with zeros to at least four digits and never cut: 7 becomes 0007,
  // 123456 stays as it is, and the last row is the largest 64-bit value.
  const Row rows[] = {
      {7, "session: 0007, trace: "},
      {12, "session: 0012, trace: "},
      {123456, "session: 123456, trace: "},
      {18446744073709551615ull, "session: 18446744073709551615, trace: "},
  };
  // Longer than any fixed buffer a line might be made in.
  const std::string description(3000, 'd');
  trace_standin::SetSettings(2);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.prefix);
    capture_.Clear();
    norv_standin::SetThreadSession(row.session);
    // Built after the session is set, so it measures just the write below.
    LibraryCallCounter counter;
    Tracing::WriteLevel(2, "%1: %2 ",
                        Arg::Text("HmiGfx::CConnectionSource::SetAddress"), Arg::Text(description.c_str()));
    // One formatting call per message: the parameters are substituted once, and the finished line
    // is not run through the formatter again.
    EXPECT_EQ(counter.Calls().paramFormat, 1u);
    const auto message = OnlyMessage();
    // The space at the end of the format string must survive, as must all 3000 characters of the
    // description.
    EXPECT_EQ(message.format, row.prefix + std::string("HmiGfx::CConnectionSource::SetAddress: ") + description + " ");
    EXPECT_EQ(message.count, 0u);
    EXPECT_EQ(message.mask, 2u);
  }
}

// With no arguments there is nothing to substitute, so the formatting call is skipped and a %1 in
// the message stays as literal text behind the prefix.
TEST_F(TraceTest, InASessionAMessageWithoutParametersIsNotSubstituted) {
  trace_standin::SetSettings(2);
  norv_standin::SetThreadSession(12);
  LibraryCallCounter counter;
  Tracing::WriteLevel(2, "%1 - Command queue failed");
  EXPECT_EQ(counter.Calls().paramFormat, 0u);
  EXPECT_EQ(OnlyMessage().format, "session: 0012, trace: %1 - Command queue failed");
}

// The level is 1, so a level 2 message is off, and CALLCHECKS being on must not change that. The
// test for the level has to come before all other work: no parameter is set up, no thread context
// read, no text converted and no memory allocated, inside a session or outside.
TEST_F(TraceTest, ASwitchedOffLevelMessageCostsNothing) {
  for (const std::uint64_t session : {0ull, 9ull}) {
    SCOPED_TRACE(session);
    norv_standin::SetThreadSession(session);
    trace_standin::SetSettings(1 | CallChecksBit());
    LibraryCallCounter counter;
    Tracing::WriteLevel(2, "%1: %2 %3", Arg::Text(kFunction), Arg::U32(5), Arg::U64(6));
    Tracing::WriteWide(2, L"Could not receive ISystemSource Interface");
    // The counts are copied before the expectation runs, so that allocations made while building a
    // failure message cannot enter the result.
    const LibraryCalls calls = counter.Calls();
    EXPECT_EQ(calls.Total(), 0u) << "init " << calls.paramInit << ", format " << calls.paramFormat << ", write "
                                 << calls.engineWrite << ", context " << calls.threadContext << ", new "
                                 << calls.allocations;
  }
  EXPECT_TRUE(capture_.Messages().empty());
}

// Level 7 is the highest level, yet without the flag a report must stop before any library call or
// allocation. Both forms are tried, with a return code and without.
TEST_F(TraceTest, WithoutCallChecksAPreconditionReportCostsNothingAtAnyLevel) {
  norv_standin::SetThreadSession(9);
  trace_standin::SetSettings(7);
  LibraryCallCounter counter;
  Tracing::ReportPrecondition(TraceUnit::kConnectionSource, kFunction, kCondition, kCode);
  Tracing::ReportPrecondition(TraceUnit::kConnectionSource, kFunction, kCondition, nullptr);
  EXPECT_EQ(counter.Calls().Total(), 0u);
  EXPECT_TRUE(capture_.Messages().empty());
}

// The code decides between two formats: with one there are three parameters, with a null code two
// and a sentence ending in "Will return." Inside a session both become a finished line with a
// count of 0.
TEST_F(TraceTest, PreconditionReportForms) {
  struct Row {
    std::uint64_t session;
    const char* code;
    std::string format;
    std::uint8_t count;
    const char* text;
  };
  const Row rows[] = {
      {0, kCode, "Precondition unsatisfied. Function: %1, Condition: %2. Will return %3", 3, kReportWithCode},
      {0, nullptr, "Precondition unsatisfied. Function: %1, Condition: %2. Will return.", 2, kReportWithoutCode},
      {12, kCode, std::string("session: 0012, trace: ") + kReportWithCode, 0, nullptr},
      {12, nullptr, std::string("session: 0012, trace: ") + kReportWithoutCode, 0, nullptr},
  };
  // Just the flag is set, so the level is 0 and the reports get through by the flag alone.
  trace_standin::SetSettings(CallChecksBit());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format);
    capture_.Clear();
    norv_standin::SetThreadSession(row.session);
    Tracing::ReportPrecondition(TraceUnit::kConnectionSource, kFunction, kCondition, row.code);
    const auto message = OnlyMessage();
    EXPECT_EQ(message.format, row.format);
    EXPECT_EQ(message.count, row.count);
    EXPECT_EQ(message.mask, 3u | CallChecksBit());
    // The session rows have no separate text, since their format is already the complete line and
    // has been compared above.
    if (row.text != nullptr) {
      EXPECT_EQ(message.text, row.text);
    }
  }
}

TEST_F(TraceTest, WideMessagesAreWrittenNarrowWithTheirSession) {
  struct Row {
    std::uint64_t session;
    const wchar_t* text;
    const char* written;
  };
  // The non-ASCII rows expect UTF-8: U+00FC becomes the two bytes C3 BC, and U+6E29 three bytes.
  // The literal is split before "fstand" because a hex escape takes in every hex digit that
  // follows, and the f would become part of it.
  const Row rows[] = {
      {0, L"Could not receive ISystemSource Interface", "Could not receive ISystemSource Interface"},
      {7, L"Successfully received ISystemSource Interface ",
       "session: 0007, trace: Successfully received ISystemSource Interface "},
      {0, L"Pr\u00FCfstand \u6E29\u5EA6", "Pr\xC3\xBC" "fstand \xE6\xB8\xA9\xE5\xBA\xA6"},
      {31, L"Pr\u00FCfstand \u6E29\u5EA6", "session: 0031, trace: Pr\xC3\xBC" "fstand \xE6\xB8\xA9\xE5\xBA\xA6"},
  };
  trace_standin::SetSettings(5);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.written);
    capture_.Clear();
    norv_standin::SetThreadSession(row.session);
    Tracing::WriteWide(5, row.text);
    // The converted text arrives as the format with no parameters, whether or not there is a
    // session.
    const auto message = OnlyMessage();
    EXPECT_EQ(message.format, row.written);
    EXPECT_EQ(message.count, 0u);
    EXPECT_EQ(message.mask, 5u);
  }
}

// The session belongs to the thread, so lines written at the same time must each carry the number
// of their own thread, and none may be lost.
TEST_F(TraceTest, ThreadsTraceAtTheSameTimeEachWithItsOwnSession) {
  constexpr int kThreads = 4;
  constexpr int kMessages = 50;
  // Level 5 and the flag together switch on both kinds of message that the threads write.
  trace_standin::SetSettings(5 | CallChecksBit());
  std::vector<std::thread> threads;
  // Numbering starts at 1 because session 0 would mean no session and give lines without a prefix.
  for (int t = 1; t <= kThreads; ++t) {
    // t is captured by value, since the loop goes on changing it while the threads start.
    threads.emplace_back([t] {
      norv_standin::SetThreadSession(static_cast<std::uint64_t>(t));
      for (int i = 0; i < kMessages; ++i) {
        Tracing::WriteLevel(5, "%1:Client registered with cookie: %2",
                            Arg::Text("F"), Arg::U64(static_cast<std::uint64_t>(i)));
        Tracing::ReportPrecondition(TraceUnit::kCommandBase, kFunction, kCondition, nullptr);
      }
    });
  }
  // All threads must have finished before the messages are read, or the counts would be short.
  for (auto& thread : threads) thread.join();

  std::vector<int> perSession(kThreads + 1, 0);
  for (const auto& message : capture_.Messages()) {
    // The checked prefix is 12 characters long, so format[12] is the last of the four padded
    // digits. This holds while kThreads is at most 9; session 10 would be written 0010 and fail
    // the check.
    ASSERT_EQ(message.format.rfind("session: 000", 0), 0u) << message.format;
    const int session = message.format[12] - '0';
    // Both bounds are asserted before the number is used as an index into perSession.
    ASSERT_GE(session, 1);
    ASSERT_LE(session, kThreads);
    ++perSession[static_cast<std::size_t>(session)];
  }
  // Each thread writes two messages in each of its 50 rounds, which makes 100 per session.
  for (int t = 1; t <= kThreads; ++t) EXPECT_EQ(perSession[static_cast<std::size_t>(t)], 2 * kMessages) << t;
}

}  // namespace
}  // namespace HmiGfx::Testing
