// The status server's parts that decide things on their own: who may do what, how names
// are filtered, how notifications become the board's rows and batches, and how a slow event
// stream is kept from growing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/cf_types.h"
#include "platform/sim_runtime/sim_runtime.h"
#include "tools/vcs_host/serve/api_errors.h"
#include "tools/vcs_host/serve/connection_board.h"
#include "tools/vcs_host/serve/event_streams.h"
#include "tools/vcs_host/serve/listen_address.h"
#include "tools/vcs_host/serve/name_filter.h"
#include "tools/vcs_host/serve/request_guard.h"

namespace vcs_host {
namespace {

using ::testing::ElementsAre;

constexpr std::uint32_t kStatusKey = 0x80015;  // the status among the properties of a read

// A pattern with * or ? must cover the whole name, while one without them may match any part of
// it.
TEST(StatusPageNameFilter, PatternsAndParts) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // "PLANT1::*" must not take in PLANT10, and "*PLC" fails on PLC_SPARE because text is left over
  // after the match. Upper and lower case are equal, and "?" needs exactly one character, so an
  // empty name fails. The rows of many a's give the stars many possible positions, once with the
  // final b and once without it. Characters such as "<" are plain text.
  const Case cases[] = {
      {"PLANT1::*", "PLANT1::PRESS_PLC", true},  {"PLANT1::*", "PLANT10::PRESS_PLC", false},
      {"*plc", "PLANT1::PRESS_PLC", true},        {"*PLC", "PLANT1::PLC_SPARE", false},
      {"PLANT?::*_PLC", "PLANT2::OVEN_PLC", true}, {"?", "", false},
      {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaab", true}, {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"weld", "PLANT1::WELD_ROBOT", true},       {"<img", "U::<img src=x>", true},
      {"", "anything", true},                       {"x", "PLANT1::PRESS_PLC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NameMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(StatusPageListenAddress, HostAndPort) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::string, int>> parsed;
  };
  // A port alone means the IPv4 loopback address, and port 0 is accepted. An IPv6 host needs
  // brackets, which are removed from the result; without them the last colon of "::1:8080" could
  // belong to either part. 65535 is the highest port, so 65536 is refused, as are an empty host,
  // an empty port and trailing characters.
  const Case cases[] = {
      {"127.0.0.1:8080", std::pair<std::string, int>{"127.0.0.1", 8080}},
      {"[::1]:0", std::pair<std::string, int>{"::1", 0}},
      {"9000", std::pair<std::string, int>{"127.0.0.1", 9000}},
      {"0.0.0.0:65535", std::pair<std::string, int>{"0.0.0.0", 65535}},
      {"127.0.0.1:65536", std::nullopt},
      {"127.0.0.1:", std::nullopt},
      {":8080", std::nullopt},
      {"::1:8080", std::nullopt},
      {"[::1]8080", std::nullopt},
      {"127.0.0.1:80x", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<ListenAddress> address = ParseListenAddress(c.text, &error);
    ASSERT_EQ(address.has_value(), c.parsed.has_value()) << c.text << ": " << error;
    if (address) {
      EXPECT_EQ(std::make_pair(address->host, address->port), *c.parsed) << c.text;
    } else {
      // The error has to quote the text as it was given, so that the user can see which argument
      // was refused.
      EXPECT_THAT(error, ::testing::HasSubstr(c.text));
    }
  }
}

TEST(StatusPageRequestGuard, ReadsAndChanges) {
  const RequestGuard guard("00112233445566778899aabbccddeeff", RequestGuard::LoopbackHosts("127.0.0.1", 8080));
  const std::string token = "00112233445566778899aabbccddeeff";
  // Each row sends the same headers through both checks. An empty header stands for one that was
  // not sent, as with a client that is not a browser.
  struct Case {
    const char* label;
    RequestHeaders headers;
    std::optional<int> read;    // the refusal's status, none: allowed
    std::optional<int> change;
  };
  // A read is judged by Host and origin alone, so a missing or wrong token does not stop it. A
  // change also needs the token: 401 when there is none, 403 when it differs. The wrong tokens
  // differ in the last character, stop one short or run one over, so comparing only a common
  // prefix would not pass. The port counts as part of both Host and origin.
  const Case cases[] = {
      {"own page", {"127.0.0.1:8080", "http://127.0.0.1:8080", "same-origin", token}, std::nullopt, std::nullopt},
      {"localhost, no browser", {"localhost:8080", "", "", token}, std::nullopt, std::nullopt},
      {"no token", {"127.0.0.1:8080", "", "", ""}, std::nullopt, 401},
      {"wrong token", {"127.0.0.1:8080", "", "", "00112233445566778899aabbccddeefe"}, std::nullopt, 403},
      {"token's start", {"127.0.0.1:8080", "", "", token.substr(0, 31)}, std::nullopt, 403},
      {"token and more", {"127.0.0.1:8080", "", "", token + "0"}, std::nullopt, 403},
      {"other origin", {"127.0.0.1:8080", "http://evil.example", "cross-site", token}, 403, 403},
      {"other port", {"127.0.0.1:8080", "http://127.0.0.1:8081", "", token}, 403, 403},
      {"same site, other origin", {"127.0.0.1:8080", "", "same-site", token}, 403, 403},
      {"rebound name", {"evil.example:8080", "http://evil.example:8080", "same-origin", token}, 403, 403},
      {"other port in Host", {"127.0.0.1:80", "", "", token}, 403, 403},
  };
  for (const Case& c : cases) {
    const std::optional<Refusal> read = guard.CheckRead(c.headers);
    const std::optional<Refusal> change = guard.CheckChange(c.headers);
    // Reduces the refusal to its status, so that "allowed" and "refused with the wrong status" are
    // told apart in one comparison.
    EXPECT_EQ(read ? std::optional<int>(read->httpStatus) : std::nullopt, c.read) << c.label;
    EXPECT_EQ(change ? std::optional<int>(change->httpStatus) : std::nullopt, c.change) << c.label;
    if (change) {
      // A missing token and a wrong one differ in HTTP status but share the same code in the
      // answer.
      EXPECT_EQ(change->code, sim::kCodeAccessDenied) << c.label;
    }
  }
}

TEST(StatusPageRequestGuard, BeyondLoopbackAnyHostButStillTheTokenAndOrigin) {
  const RequestGuard guard("abc", RequestGuard::LoopbackHosts("0.0.0.0", 8080));
  EXPECT_FALSE(guard.CheckRead({"plant-pc.example:8080", "", "", ""}));
  EXPECT_TRUE(guard.CheckChange({"plant-pc.example:8080", "", "", ""}));
  EXPECT_TRUE(guard.CheckChange({"plant-pc.example:8080", "http://evil.example", "", "abc"}));
  EXPECT_FALSE(guard.CheckChange({"plant-pc.example:8080", "http://plant-pc.example:8080", "", "abc"}));
  // An IPv6 address goes back into brackets here, since that is how it appears in a Host header
  // with a port.
  EXPECT_THAT(RequestGuard::LoopbackHosts("::1", 1), ElementsAre("[::1]:1", "localhost:1"));
  EXPECT_NE(RequestGuard::NewToken(), RequestGuard::NewToken());
  EXPECT_EQ(RequestGuard::NewToken().size(), 32u);
}

TEST(StatusPageEventStreams, ASlowStreamIsClosedOnceItsQueuePassesTheBound) {
  // At most two open streams, with at most 100 bytes waiting in each.
  EventStreams streams({2, 100});
  const std::shared_ptr<EventStream> slow = streams.Open();
  const std::shared_ptr<EventStream> reader = streams.Open();
  const std::string message(40, 'x');
  // Publish returns how many streams it had to close. Two messages of 40 bytes leave 80 in each
  // queue, within the bound, so none is closed yet.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(streams.Publish(message), 0u);
  EXPECT_EQ(slow->Queued(), 80u);
  // The reader empties its queue before the third message, so that message brings it to 40 bytes
  // while the slow stream would reach 120. Only the slow stream is closed, and the reader loses
  // nothing.
  ASSERT_EQ(reader->Next(std::chrono::milliseconds(0)), message);
  ASSERT_EQ(reader->Next(std::chrono::milliseconds(0)), message);
  EXPECT_EQ(streams.Publish(message), 1u);  // the slow one: 120 bytes would pass 100
  EXPECT_TRUE(slow->Closed());
  EXPECT_EQ(slow->Queued(), 0u);  // what it held is let go
  EXPECT_EQ(slow->Next(std::chrono::milliseconds(0)), std::nullopt);
  EXPECT_EQ(reader->Next(std::chrono::milliseconds(0)), message);
  EXPECT_EQ(streams.OpenCount(), 1u);
  // Its place is free again; a message larger than the bound still reaches an empty queue.
  const std::shared_ptr<EventStream> again = streams.Open();
  ASSERT_NE(again, nullptr);
  // The bound applies to what is already waiting, not to a single message. If it were applied to
  // an empty queue as well, a large message would close every stream, however fast its client.
  EXPECT_EQ(streams.Publish(std::string(500, 'y')), 0u);
  EXPECT_EQ(again->Next(std::chrono::milliseconds(0))->size(), 500u);
}

TEST(StatusPageEventStreams, BoundedNumberOfStreams) {
  EventStreams streams({2, 1000});
  const std::shared_ptr<EventStream> first = streams.Open();
  const std::shared_ptr<EventStream> second = streams.Open();
  // At the limit Open returns a null pointer, which the caller has to check. Closing a stream
  // frees its place straight away, even though the test still holds a pointer to it.
  EXPECT_EQ(streams.Open(), nullptr);
  first->Close();  // the client went away
  EXPECT_NE(streams.Open(), nullptr);
  streams.CloseAll();
  EXPECT_EQ(second->Next(std::chrono::milliseconds(1000)), std::nullopt);  // a waiting stream wakes up
  EXPECT_EQ(streams.OpenCount(), 0u);
}

// Builds a row as the runtime would deliver it. With a status, the same value goes both into the
// row's value and into its properties; without one, both stay empty, as for a row that only
// carries a failure code.
CompletionRow Row(RefParts ref, std::string name, std::optional<std::uint32_t> status, std::uint32_t code = 0) {
  CompletionRow row;
  row.ref = ref;
  row.name = std::move(name);
  row.code = code;
  if (status) {
    FieldValue value{FieldValue::Kind::kNumber, 19, *status, {}};
    row.value = value;
    row.properties.push_back({kStatusKey, value});
  }
  return row;
}

// Wraps rows as a notification that arrived now. The tests use it for the board's first filling as
// well as for later changes.
Completion Delivered(std::vector<CompletionRow> rows) {
  Completion completion;
  completion.kind = CompletionKind::kNotification;
  completion.rows = std::move(rows);
  completion.arrived = std::chrono::system_clock::now();
  return completion;
}

// Starts each test with three connections in a known order and state, so that a test has to apply
// only what differs from it.
class StatusPageBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    board.Fill(Delivered({Row({1, 20, 1, 0, 0, 0}, "A::ONE", sim::kStatusConnected),
                          Row({1, 20, 2, 0, 0, 0}, "A::TWO", sim::kStatusDisturbed),
                          Row({2, 20, 1, 0, 0, 0}, "B::THREE", sim::kStatusDisabled)}));
  }
  // TakeChanged also clears the set of changed rows, so a second call returns only what has
  // changed since the first.
  std::vector<std::string> ChangedNames() {
    std::vector<std::string> names;
    for (const auto& row : board.TakeChanged()) names.push_back(row["name"]);
    return names;
  }
  ConnectionBoard board;
};

TEST_F(StatusPageBoard, TheSubscriptionsFirstValuesAreNoChange) {
  // These are the same states that SetUp filled in. A new subscription reports current values
  // first, and counting them would mark each connection as changed as soon as the page starts.
  board.Apply(Delivered({Row({1, 20, 1, 0, 0, 0}, "A::ONE", sim::kStatusConnected),
                         Row({1, 20, 2, 0, 0, 0}, "A::TWO", sim::kStatusDisturbed)}));
  EXPECT_TRUE(board.TakeChanged().empty());
  const auto list = board.ListJson("");
  EXPECT_EQ(list["rows"][0]["changes"], 0);
  EXPECT_TRUE(list["rows"][0]["changed"].is_null());
  EXPECT_EQ(board.RecentJson("A::ONE").size(), 1u);  // but it is a notification to show
}

TEST_F(StatusPageBoard, ABatchHoldsEachChangedRowOnceAsItIsNowInBoardOrder) {
  // B::THREE changes first but must come second in the batch, which follows the board's order and
  // not the order of arrival. A::ONE goes from connected to disturbed, connecting and disturbed
  // again: one row with the last state and a count of 3. A connection the board does not know adds
  // no row.
  board.Apply(Delivered({Row({2, 20, 1, 0, 0, 0}, "B::THREE", sim::kStatusConnecting)}));
  for (std::uint32_t status : {sim::kStatusDisturbed, sim::kStatusConnecting, sim::kStatusDisturbed}) {
    board.Apply(Delivered({Row({1, 20, 1, 0, 0, 0}, "A::ONE", status)}));
  }
  board.Apply(Delivered({Row({9, 20, 9, 0, 0, 0}, "C::UNKNOWN", sim::kStatusDisturbed)}));
  const auto changed = board.TakeChanged();
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0]["name"], "A::ONE");
  EXPECT_EQ(changed[0]["status_text"], "disturbed");
  EXPECT_EQ(changed[0]["changes"], 3);
  EXPECT_TRUE(changed[0]["changed"].is_string());
  EXPECT_EQ(changed[1]["name"], "B::THREE");
  EXPECT_TRUE(board.TakeChanged().empty());
  // The status is the same disturbed that SetUp gave this row, so the code alone makes the
  // difference.
  board.Apply(Delivered({Row({1, 20, 2, 0, 0, 0}, "A::TWO", sim::kStatusDisturbed, sim::kCodeNotConnected)}));
  EXPECT_THAT(ChangedNames(), ElementsAre("A::TWO"));  // a new code is a change too
}

TEST_F(StatusPageBoard, KeepsTheLastNotificationsOfEachConnection) {
  // The states alternate, so each notification is a real change. The last index is 24, which is
  // even, so the newest entry is disturbed; finding it at the back shows that the oldest entries
  // were dropped and the order kept.
  for (int i = 0; i < 25; ++i) {
    board.Apply(Delivered({Row({1, 20, 1, 0, 0, 0}, "A::ONE",
                               i % 2 == 0 ? sim::kStatusDisturbed : sim::kStatusConnected)}));
  }
  const auto recent = board.RecentJson("A::ONE");
  ASSERT_EQ(recent.size(), ConnectionBoard::kRecentNotifications);
  EXPECT_EQ(recent.back()["status_text"], "disturbed");
  EXPECT_TRUE(board.RecentJson("A::NOPE").empty());
}

TEST(StatusPageApiErrors, StatusAndCodeOfAFailedRequest) {
  // Builds the answer to a page's read from its stages: what the call returned, the code of the
  // completion, the code of one row, and whether the request ended. Without a result there is no
  // completion at all, which is not the same as a completion with code 0.
  const auto answer = [](std::uint32_t returned, std::optional<std::uint32_t> result,
                         std::optional<std::uint32_t> rowCode, bool ended = true) {
    PageAnswer page{"read", returned, {}, ended};
    if (result) {
      Completion completion;
      completion.resultCode = *result;
      if (rowCode) completion.rows.push_back(Row({0, 0, 0, 0, 0, 0}, "X", std::nullopt, *rowCode));
      page.completions.push_back(completion);
    }
    return page;
  };
  struct Case {
    const char* label;
    PageAnswer page;
    std::optional<std::pair<int, std::uint32_t>> failure;
  };
  // The stage that failed decides the HTTP status: a refused call gives 400, a failed completion
  // 502 and an unknown item in a row 404, while denied access has its own 403. The last two rows
  // both lack a completion and have no code to report, hence 0; a request that ended that way
  // gives 502, and one still open gives 504.
  const Case cases[] = {
      {"all well", answer(0, 0, 0), std::nullopt},
      {"refused call", answer(CF_R_INVALID_ARGUMENTS, std::nullopt, std::nullopt),
       std::pair{400, CF_R_INVALID_ARGUMENTS}},
      {"failed answer", answer(0, sim::kCodeNotConnected, std::nullopt), std::pair{502, sim::kCodeNotConnected}},
      {"a row failed", answer(0, 0, 0x8000001Cu), std::pair{404, 0x8000001Cu}},
      {"unknown object", answer(0, 0, sim::kCodeUnknownObject), std::pair{404, sim::kCodeUnknownObject}},
      {"denied", answer(0, sim::kCodeAccessDenied, std::nullopt), std::pair{403, sim::kCodeAccessDenied}},
      {"no callback", answer(0, std::nullopt, std::nullopt), std::pair{502, 0u}},
      {"never ended", answer(0, std::nullopt, std::nullopt, false), std::pair{504, 0u}},
  };
  for (const Case& c : cases) {
    const std::optional<ApiError> failure = FailureOf(c.page, std::chrono::milliseconds(5000));
    ASSERT_EQ(failure.has_value(), c.failure.has_value()) << c.label;
    if (!failure) continue;
    EXPECT_EQ(std::make_pair(failure->httpStatus, failure->code), *c.failure) << c.label;
    const auto json = failure->Json();
    EXPECT_EQ(json["status"], failure->httpStatus) << c.label;
    // The code is a number in ApiError but text in the JSON, next to its name.
    EXPECT_TRUE(json["code"].is_string() && json["code_name"].is_string()) << c.label;
  }
}

}  // namespace
}  // namespace vcs_host
