// A runtime whose lists announce entry counts that differ from what they hold: more (up to
// 0xFFFFFFFF, so that the claims wrap a 32-bit sum with a further part or with an unresolved
// name), fewer (down to 0), in one part or several. The read and the status answer have the
// rows the runtime delivered, exactly as without the fault, and nothing more: no lost row, no
// row never written, no memory the client did not ask for. A list that cannot be walked to
// the end it gives fails its answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace client {
namespace {

using namespace sim_test::plant;
using sim::Operation;

constexpr const char* kNowhere = "PLANT1::Nowhere";

struct Rows {
  CFRESULT result = 0;
  std::vector<RefParts> connections;
  std::vector<std::wstring> names;
  std::vector<std::uint32_t> codes;
  bool operator==(const Rows&) const = default;
};

void PrintTo(const Rows& rows, std::ostream* out) {
  *out << "result " << std::hex << rows.result << std::dec << ", " << rows.connections.size() << " connections, "
       << rows.names.size() << " names, codes";
  for (std::uint32_t code : rows.codes) *out << " " << std::hex << code << std::dec;
}

struct Reader {
  const char* name;
  Operation faulted;
  std::size_t codesAt;  // the variant of the per-row codes
};

class RuntimeCountsTest : public E2eFixture {
 protected:
  Rows Ask(HmiGfx::IConnectionSource& source, const Reader& reader) {
    const Variant items = ByName({kPlant1Plc1, kPlant2Scanner, kNowhere});
    const std::size_t before = client_->Calls().size();
    const CFRESULT returned = reader.faulted == Operation::ReadStatus
                                  ? source.GetConnectionStatus(items.Get(), client_->Status())
                                  : source.ReadConnections(items.Get(), client_->Read());
    EXPECT_EQ(returned, 0u);
    const std::vector<Completion> calls = AwaitCalls(before + 1);
    EXPECT_EQ(calls.size(), before + 1) << "one completion";
    if (calls.size() <= before) return {};
    const Completion& completion = calls[before];
    return {completion.Result(), SrefRefs(completion.At(1)), Strings(completion.At(2)),
            Numbers(completion.At(reader.codesAt))};
  }
};

TEST_F(RuntimeCountsTest, ReadAndStatusAnswerTheRowsDeliveredWhateverTheCountsClaim) {
  using Kind = sim::Fault::Kind;
  struct Case {
    const char* name;
    Kind kind;
    std::uint32_t parts;
    std::uint32_t announce;
  };
  const Case cases[] = {
      {"one list claiming 0xFFFFFFFF, which wraps with the unresolved name", Kind::kAnnounceMore, 1, 0xFFFFFFFFu},
      {"two parts each claiming 0xFFFFFFFF", Kind::kAnnounceMore, 2, 0xFFFFFFFFu},
      {"a hundred million more than held", Kind::kAnnounceMore, 1, 100000000u},
      {"one list claiming none", Kind::kAnnounceFewer, 1, 0xFFFFFFFFu},
      {"three parts each claiming none", Kind::kAnnounceFewer, 3, 0xFFFFFFFFu},
      {"one fewer than held", Kind::kAnnounceFewer, 1, 1},
  };
  const Reader readers[] = {{"status", Operation::ReadStatus, 4}, {"read", Operation::ReadDetails, 5}};
  HmiGfx::IConnectionSource* source = NewSource();
  for (const Reader& reader : readers) {
    const Rows clean = Ask(*source, reader);
    ASSERT_EQ(clean.result, 0u) << reader.name;
    ASSERT_EQ(clean.codes.size(), 3u) << reader.name << ": two connections and the unresolved name";
    for (const Case& testCase : cases) {
      SCOPED_TRACE(std::string(reader.name) + ": " + testCase.name);
      sim::Fault fault;
      fault.kind = testCase.kind;
      fault.parts = testCase.parts;
      fault.announce = testCase.announce;
      Sim().ClearJournal();
      Sim().InjectFault(reader.faulted, fault);
      EXPECT_EQ(Ask(*source, reader), clean);
      const std::vector<sim::JournalEntry> faulted = Calls(reader.faulted);
      ASSERT_EQ(faulted.size(), 1u);
      EXPECT_EQ(faulted[0].played, testCase.kind) << "the runtime played the fault";
    }
  }
}

// The name-filtered read, its name service's object lists claiming other counts: the
// connections they hold are read as without the fault. A list whose end lies past its entries
// cannot be walked to that end: the request fails (its one completion, CF_R_FAIL) and nothing
// of the half-walked answer is read.
TEST_F(RuntimeCountsTest, NameFilteredReadReadsTheObjectsHeldAndFailsOnAListThatCannotBeWalkedToItsEnd) {
  using Kind = sim::Fault::Kind;
  struct Case {
    const char* name;
    Kind kind;
    std::uint32_t parts;
    std::uint32_t announce;
    bool endAtClaim;
  };
  const Case cases[] = {
      {"one list claiming 0xFFFFFFFF", Kind::kAnnounceMore, 1, 0xFFFFFFFFu, false},
      {"three parts each claiming 0xFFFFFFFF", Kind::kAnnounceMore, 3, 0xFFFFFFFFu, false},
      {"one list claiming none", Kind::kAnnounceFewer, 1, 0xFFFFFFFFu, false},
      {"two parts each claiming none", Kind::kAnnounceFewer, 2, 0xFFFFFFFFu, false},
      {"one list ending one entry past its last", Kind::kAnnounceMore, 1, 1, true},
      {"two parts each ending at 0xFFFFFFFF", Kind::kAnnounceMore, 2, 0xFFFFFFFFu, true},
  };
  HmiGfx::IConnectionSource* source = NewSource();
  auto ask = [&] {
    const Variant systems = NameItems({L"PLANT1::"});
    const String filter(L"PLC*");
    const std::size_t before = client_->Calls().size();
    EXPECT_EQ(source->ReadConnections(systems.Get(), filter.Get(), client_->Read()), 0u);
    const std::vector<Completion> calls = AwaitCalls(before + 1);
    EXPECT_TRUE(client_->WaitForReferences(1)) << "the request is over";
    EXPECT_EQ(client_->Calls().size(), before + 1) << "one completion";
    if (calls.size() <= before) return Rows{};
    const Completion& completion = calls[before];
    return Rows{completion.Result(), SrefRefs(completion.At(1)), Strings(completion.At(2)), Numbers(completion.At(5))};
  };
  const Rows clean = ask();
  ASSERT_EQ(clean.result, 0u);
  ASSERT_GE(clean.connections.size(), 2u) << "the plant's PLCs";
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    sim::Fault fault;
    fault.kind = testCase.kind;
    fault.parts = testCase.parts;
    fault.announce = testCase.announce;
    fault.endAtClaim = testCase.endAtClaim;
    Sim().ClearJournal();
    Inject(Operation::ReadObjects, fault);
    const Rows failed{CF_R_FAIL, {}, {}, {}};
    EXPECT_EQ(ask(), testCase.endAtClaim ? failed : clean);
    const std::vector<sim::JournalEntry> queried = Calls(Operation::ReadObjects);
    ASSERT_EQ(queried.size(), 1u);
    EXPECT_EQ(queried[0].played, testCase.kind) << "the runtime played the fault";
    EXPECT_EQ(Calls(Operation::ReadDetails).size(), testCase.endAtClaim ? 0u : 1u)
        << "the connections of a half-walked answer were read";
  }
}

// The first values of a subscription come in collections that claim other counts: the
// notification still has one row per value delivered, in order, and no failure.
TEST_F(RuntimeCountsTest, ANotificationHasTheValuesDeliveredWhateverTheCountsClaim) {
  using Kind = sim::Fault::Kind;
  struct Case {
    const char* name;
    Kind kind;
    std::uint32_t parts;
  };
  const Case cases[] = {
      {"one collection claiming 0xFFFFFFFF", Kind::kAnnounceMore, 1},
      {"two collections each claiming 0xFFFFFFFF", Kind::kAnnounceMore, 2},
      {"one collection claiming none", Kind::kAnnounceFewer, 1},
  };
  HmiGfx::IConnectionSource* source = NewSource();
  const Variant items = ByName({kPlant1Plc1, kPlant2Scanner});
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    sim::Fault fault;
    fault.kind = testCase.kind;
    fault.parts = testCase.parts;
    Sim().InjectFault(Operation::SubscribeTags, fault);
    const std::size_t before = client_->Calls().size();
    HmiGfx::IConnectionSourceSubscription* handle = nullptr;
    ASSERT_EQ(source->Subscribe(items.Get(), client_->Notification(), &handle), 0u);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(Sim().WaitIdle());
    const std::vector<Completion> calls = client_->Calls();
    std::vector<RefParts> rows;
    for (std::size_t i = before; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].At(0).vt, CF_VT_INT32) << "a notification, not a failure report";
      for (const RefParts& row : SrefRefs(calls[i].At(1))) rows.push_back(row);
    }
    EXPECT_EQ(rows, PartsOf({kPlant1Plc1, kPlant2Scanner}));
    EXPECT_EQ(handle->Unsubscribe(), 0u);
    handle->Release();
  }
}

}  // namespace
}  // namespace client
